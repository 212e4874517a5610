; The player's installer of Tessaria: TessariaSetup.exe.
;
; Built by build-installer.sh, which stages the files and passes:
;   STAGE      folder holding what goes into the game folder (Pebblet.exe,
;              start.tsa, configbase.ini, pluginres\)
;   OUTFILE    the installer to write
;   VERSION    product version, four numbers (the launcher's)
;   LICENCE    the operator's licence text (UTF-8 with a byte-order mark)
;   ICON       the launcher's icon
;   ART        the picture of the welcome and finish pages (164 x 314 BMP)
;   PUBLISHER  the name shown in the list of installed programs
;   COMPRESSOR (optional) NSIS compressor instead of solid LZMA (zlib
;              builds in a few seconds, for tests and trials)
;   SIGN       (optional) command that signs the file named by %1 in place;
;              the uninstaller and the installer are signed with it
;
; Per-user: the game folder is under the player's own application data
; folder, where the launcher and the engine may write (the engine updates the
; game in place), with no administrator prompt. Shortcuts and the entry of the
; list of installed programs are the player's too (HKCU).
Unicode true
ManifestDPIAware true
RequestExecutionLevel user
!ifdef COMPRESSOR
  SetCompressor ${COMPRESSOR}
!else
  SetCompressor /SOLID lzma
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaria"
!define MENU_FOLDER "$SMPROGRAMS\Tessaria"
!define FILE_ATTRIBUTE_REPARSE_POINT 0x400

!ifdef SIGN
  !uninstfinalize '${SIGN}' = 0
  !finalize '${SIGN}' = 0
!endif

Name "$(ProductName)"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tessaria"
BrandingText "$(ProductName) ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "Tessaria"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "Tessaria Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ART}"
; The player sees the end of the copy before the finish page.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_UNFINISHPAGE_NOAUTOCLOSE

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FolderPageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Pebblet.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(StartTessaria)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the default; .onInit picks English for a system
; whose language is not Chinese.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString ProductName ${LANG_SIMPCHINESE} "泰萨利亚"
LangString ProductName ${LANG_ENGLISH} "Tessaria"
LangString StartTessaria ${LANG_SIMPCHINESE} "启动泰萨利亚"
LangString StartTessaria ${LANG_ENGLISH} "Start Tessaria"
LangString UninstallName ${LANG_SIMPCHINESE} "卸载泰萨利亚"
LangString UninstallName ${LANG_ENGLISH} "Uninstall Tessaria"
LangString FolderNotWritable ${LANG_SIMPCHINESE} "无法写入文件夹“$INSTDIR”。游戏更新时要写入游戏文件夹，请选择一个您可以写入的文件夹（例如您的用户文件夹中的文件夹）。"
LangString FolderNotWritable ${LANG_ENGLISH} "The folder $\"$INSTDIR$\" cannot be written to. Updates write into the game folder: choose a folder you can write to (for example one in your user folder)."
LangString NotInstalledHere ${LANG_SIMPCHINESE} "“$INSTDIR”中没有泰萨利亚的安装，未删除任何文件。"
LangString NotInstalledHere ${LANG_ENGLISH} "Tessaria is not installed in $\"$INSTDIR$\": nothing was removed."
LangString KeptItems ${LANG_SIMPCHINESE} "以下项目不是泰萨利亚或其更新放入的，已保留在“$INSTDIR”中："
LangString KeptItems ${LANG_ENGLISH} "These items were not put there by Tessaria or its updates and were kept in $\"$INSTDIR$\":"

LangString Kept ${LANG_SIMPCHINESE} "保留："
LangString Kept ${LANG_ENGLISH} "Kept:"

Var Found  ; FindFirst handle of the folder being looked at

Function .onInit
  SetShellVarContext current
  ; Chinese (any of its variants: primary language 0x04) keeps Chinese;
  ; every other system language gets English.
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  IntOp $0 $0 & 0x3FF
  ${If} $0 = 0x04
    StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
  ${Else}
    StrCpy $LANGUAGE ${LANG_ENGLISH}
  ${EndIf}
FunctionEnd

; A folder that already holds files other than a Tessaria installation gets
; a Tessaria folder of its own inside it: the uninstaller removes the game's
; program files from the folder it was installed to.
Function UseOwnFolder
  ${If} ${FileExists} "$INSTDIR\*.*"
  ${AndIfNot} ${FileExists} "$INSTDIR\uninstall.exe"
    FindFirst $Found $0 "$INSTDIR\*.*"
    ${Do}
      ${If} $0 != "."
      ${AndIf} $0 != ".."
        ${ExitDo}
      ${EndIf}
      FindNext $Found $0
    ${LoopUntil} $0 == ""
    FindClose $Found
    ${If} $0 != ""
      StrCpy $INSTDIR "$INSTDIR\Tessaria"
    ${EndIf}
  ${EndIf}
FunctionEnd

; Sets the error flag when the player cannot write into $INSTDIR.
Function CheckWritable
  ClearErrors
  CreateDirectory "$INSTDIR"
  ${IfNot} ${Errors}
    FileOpen $0 "$INSTDIR\tessaria-write-check.tmp" w
    ${IfNot} ${Errors}
      FileClose $0
      Delete "$INSTDIR\tessaria-write-check.tmp"
      Return
    ${EndIf}
  ${EndIf}
  SetErrors
FunctionEnd

Function FolderPageLeave
  Call UseOwnFolder
  Call CheckWritable
  ${If} ${Errors}
    MessageBox MB_ICONEXCLAMATION|MB_OK "$(FolderNotWritable)"
    Abort
  ${EndIf}
FunctionEnd

Section "Tessaria" SectionMain
  SectionIn RO
  ${If} ${Silent}
    Call UseOwnFolder
    Call CheckWritable
    ${If} ${Errors}
      SetErrorLevel 2
      Abort "$(FolderNotWritable)"
    ${EndIf}
  ${EndIf}
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcuts start the launcher in the game folder, as the engine expects.
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\$(ProductName).lnk" "$INSTDIR\Pebblet.exe" "" "$INSTDIR\Pebblet.exe" 0
  CreateShortcut "${MENU_FOLDER}\$(UninstallName).lnk" "$INSTDIR\uninstall.exe" "" "$INSTDIR\uninstall.exe" 0
  CreateShortcut "$DESKTOP\$(ProductName).lnk" "$INSTDIR\Pebblet.exe" "" "$INSTDIR\Pebblet.exe" 0

  ; The entry of the list of installed programs. The size is that of the
  ; installed folder now; the game itself arrives with the first start.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKCU "${PRODUCT_KEY}" "DisplayName" "$(ProductName)"
  WriteRegStr HKCU "${PRODUCT_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${PRODUCT_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${PRODUCT_KEY}" "DisplayIcon" "$INSTDIR\Pebblet.exe,0"
  WriteRegStr HKCU "${PRODUCT_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${PRODUCT_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${PRODUCT_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${PRODUCT_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${PRODUCT_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${PRODUCT_KEY}" "NoRepair" 1
SectionEnd

; ---------------------------------------------------------------- uninstaller

Function un.onInit
  SetShellVarContext current
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  IntOp $0 $0 & 0x3FF
  ${If} $0 = 0x04
    StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
  ${Else}
    StrCpy $LANGUAGE ${LANG_ENGLISH}
  ${EndIf}
  ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
  ${OrIfNot} ${FileExists} "$INSTDIR\configbase.ini"
    MessageBox MB_ICONSTOP|MB_OK "$(NotInstalledHere)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

; Under Wine deleting a link deletes what it points to, and on Windows a
; link's target may lie anywhere: the uninstaller deletes nothing that
; resolves (links followed) outside the game folder, and never enters or
; deletes a link (a reparse point: symbolic link, junction). Such items stay,
; and the player is told.

Var GameFolder  ; the game folder as the file system resolves it, with "\"

; The path on the stack as the file system resolves it (links followed), or
; "" when it cannot be opened.
Function un.FinalPath
  Exch $R6
  Push $R7
  Push $R8
  System::Call 'kernel32::CreateFileW(w R6, i 0, i 7, p 0, i 3, i 0x02000000, p 0) p .R7'
  StrCpy $R6 ""
  ${If} $R7 <> -1
    System::Call 'kernel32::GetFinalPathNameByHandleW(p R7, w .R6, i ${NSIS_MAX_STRLEN}, i 0) i .R8'
    ${If} $R8 = 0
    ${OrIf} $R8 >= ${NSIS_MAX_STRLEN}
      StrCpy $R6 ""
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R7)'
  ${EndIf}
  Pop $R8
  Pop $R7
  Exch $R6
FunctionEnd

; "1" when the path on the stack is no link and resolves inside the game
; folder, else "0".
Function un.SafeToRemove
  Exch $R5
  Push $R6
  System::Call 'kernel32::GetFileAttributesW(w R5) i .R6'
  IntOp $R6 $R6 & ${FILE_ATTRIBUTE_REPARSE_POINT}
  ${If} $R6 <> 0
    StrCpy $R5 0
  ${Else}
    Push $R5
    Call un.FinalPath
    Pop $R5
    StrLen $R6 $GameFolder
    StrCpy $R6 $R5 $R6
    ${If} $R5 != ""
    ${AndIf} $GameFolder != ""
    ${AndIf} $R6 == $GameFolder
      StrCpy $R5 1
    ${Else}
      StrCpy $R5 0
    ${EndIf}
  ${EndIf}
  Pop $R6
  Exch $R5
FunctionEnd

; Removes the folder on the stack and everything in it that is safe to remove.
Function un.RemoveTree
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R0
  Call un.SafeToRemove
  Pop $R1
  ${If} ${FileExists} "$R0\*.*"
  ${AndIf} $R1 = 1
    FindFirst $R1 $R2 "$R0\*.*"
    ${DoWhile} $R2 != ""
      ${If} $R2 != "."
      ${AndIf} $R2 != ".."
        ${If} ${FileExists} "$R0\$R2\*.*"
          Push "$R0\$R2"
          Call un.RemoveTree
        ${Else}
          Push "$R0\$R2"
          Call un.SafeToRemove
          Pop $R3
          ${If} $R3 = 1
            Delete "$R0\$R2"
          ${EndIf}
        ${EndIf}
      ${EndIf}
      FindNext $R1 $R2
    ${Loop}
    FindClose $R1
    RMDir "$R0"
  ${EndIf}
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; Deletes the files of the top folder that the installer and the updates
; put there: the game's and our programs and libraries, their settings and
; lists (the types the engine treats as the game's program files), the logs
; and the launcher's state. Links are left.
Function un.RemoveTopFiles
  FindFirst $R1 $R2 "$INSTDIR\*.*"
  ${DoWhile} $R2 != ""
    ${IfNot} ${FileExists} "$INSTDIR\$R2\*.*"
      StrCpy $R4 $R2 "" -4
      ${If} $R4 == ".exe"
      ${OrIf} $R4 == ".dll"
      ${OrIf} $R4 == ".tsa"
      ${OrIf} $R4 == ".ico"
      ${OrIf} $R4 == ".cfg"
      ${OrIf} $R4 == ".ini"
      ${OrIf} $R4 == ".dat"
      ${OrIf} $R4 == ".log"
      ${OrIf} $R4 == ".tmp"
      ${OrIf} $R2 == "MicroRuzuduzuLog.txt"
      ${OrIf} $R2 == "movedaside.txt"
      ${OrIf} $R2 == "achive_profile"
        Push "$INSTDIR\$R2"
        Call un.SafeToRemove
        Pop $R3
        ${If} $R3 = 1
          Delete "$INSTDIR\$R2"
        ${EndIf}
      ${EndIf}
    ${EndIf}
    FindNext $R1 $R2
  ${Loop}
  FindClose $R1
FunctionEnd

Section "Uninstall"
  Delete "${MENU_FOLDER}\泰萨利亚.lnk"
  Delete "${MENU_FOLDER}\Tessaria.lnk"
  Delete "${MENU_FOLDER}\卸载泰萨利亚.lnk"
  Delete "${MENU_FOLDER}\Uninstall Tessaria.lnk"
  RMDir "${MENU_FOLDER}"
  Delete "$DESKTOP\泰萨利亚.lnk"
  Delete "$DESKTOP\Tessaria.lnk"

  ; What the installer and the updates put here: the launcher and the
  ; engine, the game's program files (the engine's file types of the top
  ; folder), the logs and state files of both programs, the game's
  ; resources, the patches and the launcher's images.
  Push "$INSTDIR"
  Call un.FinalPath
  Pop $GameFolder
  ${If} $GameFolder != ""
    StrCpy $GameFolder "$GameFolder\"
  ${EndIf}
  Call un.RemoveTopFiles
  Push "$INSTDIR\maindata"
  Call un.RemoveTree
  Push "$INSTDIR\update"
  Call un.RemoveTree
  Push "$INSTDIR\pluginres"
  Call un.RemoveTree
  RMDir "$INSTDIR"

  ; Anything left was the player's: say what was kept.
  ${If} ${FileExists} "$INSTDIR\*.*"
    StrCpy $1 ""
    StrCpy $2 0
    FindFirst $Found $0 "$INSTDIR\*.*"
    ${DoWhile} $0 != ""
      ${If} $0 != "."
      ${AndIf} $0 != ".."
        DetailPrint "$(Kept) $INSTDIR\$0"
        IntOp $2 $2 + 1
        ${If} $2 <= 12
          StrCpy $1 "$1$\n$0"
        ${ElseIf} $2 = 13
          StrCpy $1 "$1$\n..."
        ${EndIf}
      ${EndIf}
      FindNext $Found $0
    ${Loop}
    FindClose $Found
    MessageBox MB_ICONINFORMATION|MB_OK "$(KeptItems)$1" /SD IDOK
  ${EndIf}

  DeleteRegKey HKCU "${PRODUCT_KEY}"
SectionEnd
