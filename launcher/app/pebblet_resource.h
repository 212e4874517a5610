// Resource ids of the launcher program.
#pragma once

#define IDR_MAINFRAME 128     // application icon
#define IDC_HAND_CURSOR 8000  // hand cursor of the link buttons
#define IDS_ABOUTBOX 101      // system menu item of the About box
#define IDD_ABOUTBOX 100
#define IDD_PEBBLET_DIALOG 102       // the splash dialog: an empty popup
#define IDC_ABOUT_PRODUCT 1101       // product name in the About box
#define IDC_ABOUT_VERSION 1102       // version line in the About box
#define IDM_ABOUTBOX 0x0010          // system command of the About item
#define IDM_CHECK_GAME_FILES 0x0020  // system command of the check of the game files
