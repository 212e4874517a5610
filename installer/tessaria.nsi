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
;              the uninstaller and the installer are signed with it (a
;              failure stops makensis)
;   PLUGINDIR  folder of the uninstaller's plugin TessariaUninstall.dll
;   INSTALLER_FILES, INSTALLER_FOLDERS
;              the top-folder files and folders the installer writes, names
;              separated by "|" (the uninstaller removes them)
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
; Marks a folder as a Tessaria installation (many installers write an
; "uninstall.exe"; this name is ours). It stays with kept game data, so that
; installing again finds the game.
!define MARKER "TessariaInstall.ini"
; Exit codes of a silent run (README): a folder the player cannot write,
; Tessaria's launcher or game running.
!define EXIT_NOT_WRITABLE 2
!define EXIT_RUNNING 3

!addplugindir /x86-unicode "${PLUGINDIR}"

!ifdef SIGN
  !uninstfinalize '${SIGN}' = 0
  !finalize '${SIGN}' = 0
!endif

Name "$(ProductName)"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tessaria"
; A newer installer goes where Tessaria already is: no second copy.
InstallDirRegKey HKCU "${PRODUCT_KEY}" "InstallLocation"
BrandingText "$(ProductName) ${VERSION}"
ShowInstDetails show
ShowUninstDetails show
; The uninstaller's choice page needs no "space required".
SpaceTexts none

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

; The uninstaller's one choice: the downloaded game data (its size shown)
; goes unless the player unticks it.
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_COMPONENTSPAGE_TEXT_TOP "$(UninstallTop)"
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "$(UninstallChoose)"
!insertmacro MUI_UNPAGE_COMPONENTS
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
LangString TessariaRunning ${LANG_SIMPCHINESE} "泰萨利亚（启动器或游戏）正在运行。请先关闭它，然后点击“重试”。"
LangString TessariaRunning ${LANG_ENGLISH} "Tessaria (its launcher or the game) is running. Close it, then click Retry."
LangString UninstallTop ${LANG_SIMPCHINESE} "将从“$INSTDIR”卸载泰萨利亚。下载的游戏数据（$GameDataMiB MB）也会被删除；如要保留它以便再次安装时使用，请取消勾选。"
LangString UninstallTop ${LANG_ENGLISH} "Tessaria will be removed from $\"$INSTDIR$\". The downloaded game data ($GameDataMiB MB) is deleted too; untick it to keep it for a later installation."
LangString UninstallChoose ${LANG_SIMPCHINESE} "要删除的内容："
LangString UninstallChoose ${LANG_ENGLISH} "What is removed:"
LangString ProgramSection ${LANG_SIMPCHINESE} "泰萨利亚（启动器、快捷方式）"
LangString ProgramSection ${LANG_ENGLISH} "Tessaria (launcher, shortcuts)"
LangString GameDataSection ${LANG_SIMPCHINESE} "下载的游戏数据"
LangString GameDataSection ${LANG_ENGLISH} "Downloaded game data"
LangString GameDataKept ${LANG_SIMPCHINESE} "下载的游戏数据（$GameDataMiB MB）已保留在“$INSTDIR”中：再次运行安装程序即可继续使用。"
LangString GameDataKept ${LANG_ENGLISH} "The downloaded game data ($GameDataMiB MB) stays in $\"$INSTDIR$\": running the installer again uses it."
LangString RemovedCount ${LANG_SIMPCHINESE} "已删除 $0 个文件。"
LangString RemovedCount ${LANG_ENGLISH} "$0 files removed."

Var Found  ; FindFirst handle of the folder being looked at
Var GameDataMiB  ; the uninstaller: the size of the downloaded game data, in MB (rounded up)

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

; Waits until neither Tessaria's launcher (the engine's single-instance
; mutex, named after the program that loaded it) nor the game (its window
; class) runs: files in use would be neither replaced nor removed. The
; player closes them and retries; a silent run ends with EXIT_RUNNING.
!macro CLOSE_TESSARIA un
Function ${un}CloseTessaria
  ${Do}
    StrCpy $1 0
    FindWindow $0 "RenderWindow_ClassName"
    ${If} $0 <> 0
      StrCpy $1 1
    ${EndIf}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "pebblet.exe") p .r0'
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
      StrCpy $1 1
    ${EndIf}
    ${If} $1 = 0
      Return
    ${EndIf}
    ${If} ${Silent}
      SetErrorLevel ${EXIT_RUNNING}
      Quit
    ${EndIf}
    MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "$(TessariaRunning)" IDRETRY +3
    SetErrorLevel ${EXIT_RUNNING}
    Quit
  ${Loop}
FunctionEnd
!macroend
!insertmacro CLOSE_TESSARIA ""
!insertmacro CLOSE_TESSARIA "un."

; Tessaria's own installation: its marker, or the folder the entry of the
; list of installed programs names (installations made before the marker).
; Sets $0 to 1 or 0.
!macro IS_OUR_FOLDER un
Function ${un}IsOurFolder
  StrCpy $0 0
  ${If} ${FileExists} "$INSTDIR\${MARKER}"
    StrCpy $0 1
  ${Else}
    ReadRegStr $1 HKCU "${PRODUCT_KEY}" "InstallLocation"
    ${If} $1 != ""
    ${AndIf} $1 == $INSTDIR
      StrCpy $0 1
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro IS_OUR_FOLDER ""
!insertmacro IS_OUR_FOLDER "un."

; Our own installation is installed over (an upgrade keeps the game); any
; other folder that already holds files gets a Tessaria folder of its own
; inside it: an "uninstall.exe" there may be another program's.
Function UseOwnFolder
  Call IsOurFolder
  ${If} $0 = 0
  ${AndIf} ${FileExists} "$INSTDIR\*.*"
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
      SetErrorLevel ${EXIT_NOT_WRITABLE}
      Abort "$(FolderNotWritable)"
    ${EndIf}
  ${EndIf}
  Call CloseTessaria
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteINIStr "$INSTDIR\${MARKER}" "Tessaria" "InstalledVersion" "${VERSION}"

  ; The shortcuts start the launcher in the game folder, as the engine expects.
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\$(ProductName).lnk" "$INSTDIR\Pebblet.exe" "" "$INSTDIR\Pebblet.exe" 0
  CreateShortcut "${MENU_FOLDER}\$(UninstallName).lnk" "$INSTDIR\uninstall.exe" "" "$INSTDIR\uninstall.exe" 0
  CreateShortcut "$DESKTOP\$(ProductName).lnk" "$INSTDIR\Pebblet.exe" "" "$INSTDIR\Pebblet.exe" 0

  ; The entry of the list of installed programs. The size is that of the
  ; installed folder now (a fresh install: the game itself arrives with the
  ; first start; over an installation: the game too).
  TessariaUninstall::FolderSize "$INSTDIR"
  Pop $0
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

; The removal plugin's parameters after the folder: the installer's files
; and folders, the marker.
!define REMOVAL_LISTS '"${INSTALLER_FILES}" "${INSTALLER_FOLDERS}" "${MARKER}"'

Section "un.$(ProgramSection)" SectionProgram
  SectionIn RO
SectionEnd

Section "un.$(GameDataSection)" SectionGameData
SectionEnd

Function un.onInit
  SetShellVarContext current
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  IntOp $0 $0 & 0x3FF
  ${If} $0 = 0x04
    StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
  ${Else}
    StrCpy $LANGUAGE ${LANG_ENGLISH}
  ${EndIf}
  Call un.IsOurFolder
  ${If} $0 = 0
    MessageBox MB_ICONSTOP|MB_OK "$(NotInstalledHere)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  Call un.CloseTessaria
  TessariaUninstall::GameDataSize "$INSTDIR" ${REMOVAL_LISTS}
  Pop $0
  IntOp $GameDataMiB $0 + 1023
  IntOp $GameDataMiB $GameDataMiB / 1024
  SectionSetText ${SectionGameData} "$(GameDataSection) ($GameDataMiB MB)"
  ; Silent: "/KEEPDATA" keeps the game data.
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/KEEPDATA" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SectionGameData}
  ${EndIf}
FunctionEnd

; Removes by list what is Tessaria's (the installer's files, the engine's
; and the launcher's own files, the files the installed version's checksum
; lists name, the engine's update folder), never by file type, and nothing
; that is a link or resolves outside the game folder (the plugin,
; installer/uninstaller). The game data stays when the player unticked it,
; with the marker, so that installing again finds it.
Section "-un.Remove"
  ; The entry and the shortcuts are this folder's only when the entry names
  ; it: another copy's stay.
  ReadRegStr $1 HKCU "${PRODUCT_KEY}" "InstallLocation"
  ${If} $1 == ""
  ${OrIf} $1 == $INSTDIR
    Delete "${MENU_FOLDER}\泰萨利亚.lnk"
    Delete "${MENU_FOLDER}\Tessaria.lnk"
    Delete "${MENU_FOLDER}\卸载泰萨利亚.lnk"
    Delete "${MENU_FOLDER}\Uninstall Tessaria.lnk"
    RMDir "${MENU_FOLDER}"
    Delete "$DESKTOP\泰萨利亚.lnk"
    Delete "$DESKTOP\Tessaria.lnk"
  ${EndIf}

  StrCpy $2 0
  ${IfNot} ${SectionIsSelected} ${SectionGameData}
    StrCpy $2 1
  ${EndIf}
  TessariaUninstall::Remove "$INSTDIR" $2 ${REMOVAL_LISTS}
  Pop $0
  Pop $3
  DetailPrint "$(RemovedCount)"
  RMDir "$INSTDIR"

  ${If} $2 = 1
    MessageBox MB_ICONINFORMATION|MB_OK "$(GameDataKept)" /SD IDOK
  ${ElseIf} ${FileExists} "$INSTDIR\*.*"
    ; Anything left was the player's (or held by a program): say what was kept.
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

  ReadRegStr $1 HKCU "${PRODUCT_KEY}" "InstallLocation"
  ${If} $1 == ""
  ${OrIf} $1 == $INSTDIR
    DeleteRegKey HKCU "${PRODUCT_KEY}"
  ${EndIf}
SectionEnd
