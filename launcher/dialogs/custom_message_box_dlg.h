// CustomMessageBoxDlg: the notice box (title, message, confirm and close
// buttons) that the notice frame hosts over its background image.
#pragma once
#include <functional>
#include <string>
#include "skin/buttonst/button_st.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

class CustomMessageBoxDlg : public CSkinDialog {
public:
    using ConfirmAction = std::function<bool()>;

    CustomMessageBoxDlg(CWnd* parent, ConfirmAction confirm);
    void SetText(const std::wstring& text) { m_text = text; }

    // Colours of the texts on the background image.
    static constexpr COLORREF kMessageColour = RGB(125, 67, 5);
    static constexpr COLORREF kTitleColour = RGB(255, 253, 241);
    // Where the box lets the frame's image show through.
    static constexpr COLORREF kSeeThrough = RGB(255, 0, 255);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void DrawClientArea(CDC* dc, int cx, int cy) override;
    void OnOK() override {}  // Enter does nothing: only the buttons end the box
    void OnCancel() override { EndDialog(IDCANCEL); }

    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    void OnConfirm();
    void OnCloseButton();

    DECLARE_MESSAGE_MAP()

private:
    void PlaceOverParent();
    void MakeBackdrop();

    ConfirmAction m_confirm;
    std::wstring m_text;
    CButtonST m_close;
    CSkinButton m_confirmButton;
    CStatic m_message;
    CStatic m_title;
    CFont m_buttonFont;
    CBitmap m_backdrop;  // the frame's image where it is opaque, the see-through colour elsewhere
};
