// The controls the module's dialogs share: the colour swatch button of the
// preview dialogs and the product logo (control 240) of every dialog, whose
// click opens the product's web address and over which the mouse shows a
// pointing hand.
#pragma once

#include "afxwin.h"

// An owner-drawn button filled with a colour; without a colour it shows the
// button face and its caption.
class CColorSwatchButton : public CButton {
public:
    CColorSwatchButton();
    // A colour below 0x1000000 fills the face without the caption; any other
    // value shows the button face with the caption. Not repainted here.
    void SetColor(COLORREF colour);

    COLORREF m_color = 0;
    bool m_bShowCaption = true;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    DECLARE_MESSAGE_MAP()
};

// The product logo: bitmap 284 drawn with its grey background transparent.
class CLogoStatic : public CStatic {
public:
    CLogoStatic();

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CImageList m_images;
};

inline constexpr int IDC_LOGO = 240;

// The logo's click: the shell opens the product's web address.
void OnLogoClicked();
// The dialogs' WM_SETCURSOR: the hand cursor while the mouse is over the
// dialog's logo; false when the mouse is elsewhere (default handling).
bool SetLogoCursor(const CWnd& dialog);
