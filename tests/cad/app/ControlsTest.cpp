// The controls the module's dialogs share: the colour swatch button as it
// draws itself in each state, the logo with its grey made transparent, and
// the hand cursor over the logo.
#include "MarquellTestSupport.h"

#include "ModuleResources.h"
#include "SharedControls.h"

#include "win32/MessageBox.h"
#include "win32/Shell.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

namespace {

// A COLORREF keeps red in its low byte, so its bytes are reordered into Qt's order; the palette
// overload gives the exact colour that the style paints for a role.
QRgb rgbOf(COLORREF colour) { return qRgb(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF); }
QRgb rgbOf(QPalette::ColorRole role) { return QApplication::palette().color(role).rgb(); }

// A swatch button on a window of its own, drawn without antialiasing so that
// its text has exactly the pen's colours.
class Swatch : public HostTest {
protected:
    Swatch()
    {
        QFont font = window_.font();
        // Without antialiasing, caption pixels are exactly ButtonText, so pixelsOf can find them
        // by equality.
        font.setStyleStrategy(QFont::NoAntialias);
        button_->setFont(font);
        // The 90 by 30 geometry puts the centre at (45, 15), which the tests measure against.
        button_->setGeometry(0, 0, 90, 30);
        swatch_.SubclassWindow(button_);
    }

    // Converted to RGB32 so that pixel() returns opaque values that compare equal to qRgb values.
    QImage picture() { return button_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The box around the pixels of the colour, inside the edge; none when there are none.
    static std::optional<QRect> pixelsOf(const QImage& image, QRgb colour)
    {
        std::optional<QRect> box;
        // The two-pixel border is skipped so that the edge's shades never count as the colour.
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                if (image.pixel(x, y) == colour)
                    box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
        return box;
    }

    QWidget window_;
    QPushButton* button_ = new QPushButton(QStringLiteral("Swatch"), &window_);
    CColorSwatchButton swatch_;
};

TEST_F(Swatch, AColourFillsTheFaceInsideASunkenEdge)
{
    swatch_.SetColor(RGB(10, 200, 30));
    const QImage image = picture();
    EXPECT_EQ(image.pixel(45, 15), rgbOf(RGB(10, 200, 30)));
    // (2, 2) lies just inside the two edge rings, so the fill reaches the edge with no margin.
    EXPECT_EQ(image.pixel(2, 2), rgbOf(RGB(10, 200, 30)));
    EXPECT_EQ(image.pixel(0, 0), rgbOf(QPalette::Mid)) << "outer edge, top left";
    EXPECT_EQ(image.pixel(89, 29), rgbOf(QPalette::Light)) << "outer edge, bottom right";
    EXPECT_EQ(image.pixel(1, 1), rgbOf(QPalette::Shadow)) << "inner edge";
    EXPECT_FALSE(pixelsOf(image, rgbOf(QPalette::ButtonText))) << "no caption over a colour";
}

TEST_F(Swatch, NoColourShowsTheFaceWithItsCaptionCentredAndMovedWhenPressed)
{
    // Both values have a nonzero top byte and count as no colour, which falls back to the button
    // face with the caption shown.
    for (const COLORREF none : {0xFF000000u, 0x01000000u}) {
        swatch_.SetColor(none);
        EXPECT_TRUE(swatch_.m_bShowCaption);
        EXPECT_EQ(swatch_.m_color, GetSysColor(COLOR_BTNFACE));
    }
    const std::optional<QRect> caption = pixelsOf(picture(), rgbOf(QPalette::ButtonText));
    ASSERT_TRUE(caption);
    EXPECT_LE(std::abs(caption->center().x() - 45), 2) << "centred across";
    EXPECT_LE(std::abs(caption->center().y() - 15), 3) << "centred down";
    button_->setDown(true);
    const std::optional<QRect> pressed = pixelsOf(picture(), rgbOf(QPalette::ButtonText));
    ASSERT_TRUE(pressed);
    // Pressing shifts the whole caption one pixel right and one down.
    EXPECT_EQ(pressed->topLeft(), caption->topLeft() + QPoint(1, 1));
}

TEST_F(Swatch, ADisabledCaptionIsEmbossed)
{
    swatch_.SetColor(0xFF000000);
    button_->setEnabled(false);
    const QImage image = picture();
    // A disabled caption shows Light and Mid pixels but none in ButtonText.
    EXPECT_FALSE(pixelsOf(image, rgbOf(QPalette::ButtonText)));
    EXPECT_TRUE(pixelsOf(image, rgbOf(QPalette::Mid)));
    EXPECT_TRUE(pixelsOf(image, rgbOf(QPalette::Light)));
}

class Logo : public HostTest {};

TEST_F(Logo, DrawsTheBitmapWithItsGreyTransparent)
{
    QWidget window;
    // A red background makes transparent logo pixels show as pure red.
    window.setAutoFillBackground(true);
    QPalette red = window.palette();
    red.setColor(QPalette::Window, Qt::red);
    window.setPalette(red);
    auto* label = new QLabel(&window);
    label->setGeometry(0, 0, 100, 21);
    CLogoStatic logo;
    logo.SubclassWindow(label);
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(4, 4), qRgb(200, 40, 40)) << "a square of the logo";
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0)) << "the grey lets the window show";
    // The label is 100 pixels wide, but only the image's 96 columns are drawn, so column 97 shows
    // the window.
    EXPECT_EQ(image.pixel(97, 10), qRgb(255, 0, 0)) << "columns beyond the image's 96 are dropped";
}

TEST_F(Logo, TheMouseOverTheLogoShowsTheHand)
{
    CWnd dialog;
    ASSERT_TRUE(dialog.Create(nullptr, "dialog", WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
    CStatic logo;
    ASSERT_TRUE(logo.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 106, 31), &dialog, IDC_LOGO));
    // Points are mapped from the logo, so the checks hold wherever the dialog lands; (150, 150)
    // from the logo is off the 96 by 21 logo but still inside the 300 by 200 dialog.
    const QPoint logoAt = logo.m_hWnd->mapToGlobal(QPoint(5, 5));
    QCursor::setPos(logoAt);
    EXPECT_TRUE(SetLogoCursor(dialog));
    QCursor::setPos(logo.m_hWnd->mapToGlobal(QPoint(150, 150)));
    EXPECT_FALSE(SetLogoCursor(dialog));
    EXPECT_NE(LoadCursor(ModuleInstance(), MAKEINTRESOURCE(273)), nullptr);
}

TEST_F(Logo, AClickOpensOnlyAWebAddress)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://velmora.example/marquell/", nullptr},
        {"file:///etc/passwd", "The product web site \"file:///etc/passwd\" is not a web address."},
        {"smb://server/share", "The product web site \"smb://server/share\" is not a web address."},
    };
    int folder = 0;
    for (const auto& [site, refusal] : cases) {
        // A settings file of its own per case: the settings reader caches a file by its size and time.
        const std::filesystem::path config = scratch_.path() / ("config" + std::to_string(++folder));
        std::filesystem::create_directories(config);
        std::ofstream(config / "tavrin.conf") << "[General]\nProductWebSite=" << site << "\n";
        const ScopedEnvironment settings("TAVRIN_CONFIG_DIR", config.c_str());
        const win32::MessageBoxRecorder boxes;
        // Both recorders are created inside the loop, so each case starts counting shell requests
        // and boxes from zero.
        const win32::ShellRecorder shell;
        OnLogoClicked();
        // The https address is handed to the shell, while the file and smb addresses are refused
        // with one box and no shell request.
        if (refusal == nullptr) {
            ASSERT_EQ(shell.requests().size(), 1u) << site;
            EXPECT_EQ(shell.requests()[0].file, site);
            EXPECT_TRUE(boxes.boxes().empty()) << site;
        } else {
            EXPECT_TRUE(shell.requests().empty()) << site;
            ASSERT_EQ(boxes.boxes().size(), 1u) << site;
            EXPECT_EQ(boxes.boxes()[0].text, refusal);
        }
    }
}

} // namespace
