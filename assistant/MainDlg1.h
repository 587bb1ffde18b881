// The main colour dialog: the one modal window a host shows to get a colour.
// It keeps the colour state (the new colour that will be returned, the old
// colour, a history of the last 16 new colours, the KRV number of the new
// colour in an editable code field and the out-of-gamut marker) beside a tab
// strip over ten pages of colour pickers and a side panel of commands.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseDlg1.h"
#include "vcl/Graphics.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class THookHelpSystem;
class TPanel;
class TPageProducer;
class TPixelSelectorDlg;
class TSystemMenu;
class TfrmMyColors;
class TTabControl;
class TfrmColorWheel;
class TfrmGradient;
class TfrmPalette;
class TsphFrame;
class TfrmNewColorPreview;

class TMainDlg : public TBaseDlg {
    Q_OBJECT
public:
    static constexpr int pageCount = 10;
    static constexpr int historySize = 16;

    explicit TMainDlg(QWidget* owner = nullptr);
    ~TMainDlg() override;

    // Components.
    TTabControl* tcMain = nullptr;
    QStackedWidget* pgcTabs = nullptr;
    std::array<QWidget*, pageCount> Pages{};
    // The paint boxes of the pages that only point to the larger program.
    std::array<QWidget*, pageCount - 5> PaintBoxes{};
    QGroupBox* GroupBox1 = nullptr;
    TPanel* pnlNewColor = nullptr;
    QToolButton* colorPreviewBtn = nullptr;
    TPanel* pnlOldColor = nullptr;
    QLabel* ImageOOG = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* lblAffiliateMsg = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* krvMaskEdit = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* ButtonPrint = nullptr;
    QToolButton* btnGrabColor = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QLabel* fcLabel1 = nullptr;
    QAction* GrabColorAction = nullptr;
    QAction* HelpAction = nullptr;
    QAction* NewColorPreviewAction = nullptr;
    TfrmMyColors* frmMyColors1 = nullptr;
    TfrmGradient* frmGradient1 = nullptr;
    TfrmColorWheel* frmColorWheel1 = nullptr;
    TfrmPalette* frmPalette1 = nullptr;
    TsphFrame* sphFrame1 = nullptr;
    QMenu* PopupMenuPrint = nullptr;
    QAction* MenuItemCreatePO = nullptr;
    QAction* MenuItemPrintSelected = nullptr;
    std::unique_ptr<TPageProducer> PageProducer1;
    TSystemMenu* SystemMenu = nullptr;

    // The colour state.
    TColor NewColor = 0;
    TColor OldColor = 0;
    std::array<int, pageCount> PageMap{};
    std::uint8_t OutOfGamutState = 0;
    std::array<TPanel*, historySize> HistoryPanels{};
    std::vector<TColor> History;
    TPixelSelectorDlg* PixelSelector = nullptr;
    TfrmNewColorPreview* ColorPreview = nullptr;
    std::unique_ptr<THookHelpSystem> HelpHook;

    // The colour a host starts with: the new colour and its code, nothing else.
    void SetInitialColor(TColor colour);
    void SetNewColor(TColor colour);
    void SetNewColorKRV(const std::string& code);
    std::string GetNewColorKRV() const;
    void ChangeNewColor(TColor colour, bool push);
    void SetOldColor(TColor colour);
    void AddToHistory(TColor colour);
    void ShowHistory();
    void InitHistoryPanels();

    // The code field's text as typed, blanks for the positions not filled.
    std::string CodeFieldText() const;

    // Handlers.
    void FormCreate();
    void FormDestroy();
    void HistoryClick(TPanel* sender);
    void pnlOldColorClick();
    void btnRefreshClick();
    void krvMaskEditEnter();
    void krvMaskEditExit();
    void tcMainChange();
    int tcMainGetImageIndex(int tabIndex) const;
    void PixelSelected();
    void Button2Click();
    void GrabColorActionExecute();
    void GrabColorActionUpdate();
    void NewColorPreviewActionExecute();
    void NewColorPreviewActionUpdate();
    void HelpActionExecute();
    void fcLabel1Click();
    void Button4Click();
    void ButtonPrintClick();
    void MenuItemCreatePOClick();
    void MenuItemPrintSelectedClick();
    void PageProducer1HTMLTag(const std::string& tagName, std::string& replaceText) const;
    void AddAboutToSystemMenu();
    // The commands of the window menu: About, minimise, restore, close.
    void WMSysCommand(unsigned command);
    // The My Colors page.
    void frmMyColors1DBGrid1DblClick();
    void frmMyColors1DBGrid1EditButtonClick();
    void frmMyColors1cdsLibraryNewRecord();
    void frmPalette1DBGrid1DblClick();
    // Switches to the tab of the My Colors page, when one shows it.
    void ShowMyColorsPage();

    // The pages' frames: the page entered shows the new colour, and the
    // pickers' events feed the colour state.
    void pgcTabsChange();
    // Selects "Paint (North America)" on the sphere page when the dialog is
    // first shown, with its ordering hint.
    void FormShow();
    // The sphere page's pickers: their colour in the swatch while the user
    // picks, the new colour when the pick ends; the industry's ordering hint.
    void sphFrame1Sphere1Change();
    void sphFrame1Sphere1EndChange();
    void sphFrame1Zoom1Change();
    void sphFrame1Zoom1EndChange();
    void sphFrame1ZoomBMP1Change();
    void sphFrame1ZoomBMP1EndChange();
    void sphFrame1cbIndustriesClick();
    void InitColorWheel();
    // Draws the system's information icon in a paint box of pages 5 to 9.
    void AllPaintBoxPaint(QWidget& paintBox);
    void frmGradient1ColorGradient1Change();
    void frmGradient1ColorGradient1EndChange();
    void Frame21ColorSelector1Change();

    // Closes the library first (see TfrmMyColors::CloseLibrary): the dialog
    // stays open when the user keeps a library whose changes cannot be saved.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
    void createColourReference();
    void createHistory();
    // The ordering hint's label made tall enough for every industry's hint.
    void fitOrderingHint();
    // The ordering hint of the industry the sphere page shows.
    void showOrderingHint();
    void createCodeField();
    void createSidePanel();
    void createPages();
    void createMyColorsPage();
    void createPrintMenu();
    void createMaterialsPage();
    void createSpherePage();
    // The new colour on the sphere page, in the view it shows.
    void showColourOnSpherePage();
    // Stops the sphere's spin: on leaving its page, before the side commands, on OK and Cancel.
    void stopSphere();
    void openDefaultLibrary();
    void createFrames();
    void rebuildTabs();
    void showNewColor();
    // The code of the new colour written into the code field, or the error
    // when the colour cannot be encoded.
    void writeNewColorCode();
    void showOutOfGamutMarker();
};

// The open main dialog, while there is one.
extern TMainDlg* MainDlg;
