// The numbers of the UI table's texts (pluginres/pebblet_ui_def_back.csv,
// read by UiText). Some "texts" are image files whose art differs by
// language; 35 is the login window's font size.
#pragma once

enum UiTextNumber {
  // The login window (launcher/window).
  kTextAccountHint = 1,
  kTextPasswordHint = 2,
  kTextToQuestionImage = 3,  // the button to the security-question mode
  kTextRemember = 4,
  kTextAgree = 5,
  kTextAccountLabel = 6,
  kTextQuestionHint = 7,
  kTextAnswerHint = 8,
  kTextToPasswordImage = 9,  // the button to the password mode
  kTextFirstQuestion = 10,   // the six security questions are 10 to 15
  kTextLastQuestion = 15,
  kTextQuestionLabel = 16,
  kTextNetworkFailure = 17,
  kTextSigningIn = 18,
  kTextStartHoverImage = 19,
  kTextRegisterNormalImage = 20,
  kTextRegisterHoverImage = 21,
  kTextHomeHoverImage = 22,
  kTextHomeNormalImage = 23,
  kTextHomePressedImage = 24,
  kTextServiceHoverImage = 25,
  kTextServiceNormalImage = 26,
  kTextServicePressedImage = 27,
  kTextAccountFormat = 28,
  kTextPasswordEmpty = 29,
  kTextAgreementMissing = 30,
  kTextAnswerEmpty = 31,
  kTextSignInFailed = 32,
  kTextStartPressedImage = 33,
  kTextStartNormalImage = 34,
  kTextFontSize = 35,
  // The notice box of an account already registered here (launcher/dialogs).
  kTextNoticeTitle = 36,
  kTextRegisteredPrompt = 37,  // "%s" is the account
  kTextConfirm = 38,
  // The verification dialog (launcher/verify).
  kTextInvalidInput = 46,
  kTextMailFailed = 47,
  kTextPhoneFailed = 48,
  kTextResendIn = 49,  // "%d" is the seconds left
  kTextSent = 50,
  kTextVerifyTitle = 51,  // "%s" is the account
  kTextPhone = 52,
  kTextMail = 53,
  kTextPhoneHint = 54,
  kTextMailHint = 55,
  kTextCodeHint = 56,
  kTextSendCode = 57,
  kTextVerify = 58,
  kTextService = 59,
  kTextPrivacy = 60,
  // (61 and 62 are the program's: app/system_menu.h.)
  // The login window again: the agreement links' images (by language), the
  // message boxes of its buttons and notices that used to be built in.
  kTextPolicyNormalImage = 63,
  kTextPolicyChildImage = 64,
  kTextPolicyServerImage = 65,
  kTextPageNotOpen = 66,       // an agreement page the overseas edition does not have yet
  kTextRechargeClosed = 67,    // the hidden top-up button
  kTextComingSoon = 68,        // the hidden "coming soon" button
  kTextInputTooLong = 69,      // a password or answer longer than a request carries
  kTextSignedInNoEngine = 70,  // signed in, but no update engine to start the game
};
