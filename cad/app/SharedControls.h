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

// The swatch area of a finish dialog or page: frame 237 filled with the
// colour, or label 238 ("Invalid KRV") shown in its place.
// Stores a colour below 0x1000000 (true) or no colour (false), and asks for the area to be repainted.
bool StoreSwatchColor(CWnd& window, COLORREF colour, COLORREF& stored);
// Paints the area from the window's WM_PAINT handler.
void PaintSwatch(CWnd& window, COLORREF colour);
// The swatch colour of the KRV edit's code: no colour for a code the library does not accept.
COLORREF SwatchColorOf(const CWnd& window, int krvEditId);

// The most characters a finish's description holds.
inline constexpr int kDescriptionLimit = 2048;

// The date stamp: "\r\nDate Specified: MM/DD/YY \r\n" after the description;
// a description with no room left for it is kept whole and the user told.
void StampDate(CWnd& window, int descriptionId);

// The logo's click: the shell opens the product's web address; an address
// that is no http or https one is refused with an alert.
void OnLogoClicked();
// The dialogs' WM_SETCURSOR: the hand cursor while the mouse is over the
// dialog's logo; false when the mouse is elsewhere (default handling).
bool SetLogoCursor(const CWnd& dialog);
