// Resource ids of the launcher's small dialogs (dialogs.rc).
#pragma once

#define IDD_POPBOX_FRAME 150
#define IDD_CUSTOM_MESSAGE_BOX 151

#define IDC_MSGBOX_CLOSE 1003
#define IDC_MSGBOX_MESSAGE 1071
#define IDC_MSGBOX_TITLE 1072
#define IDC_MSGBOX_CONFIRM 1073
