/*
 * Runs the cadhost main window: a Qt main window with drawing tabs, one stacked view per drawing,
 * model/layout tabs and a command line, attached to an MFC-style MDI frame. The inner Window class
 * is also a document-manager reactor, so created, destroyed and activated drawings add, remove and
 * select their tab, view, child window and Window-menu entry. Menu items, typed text, WM_COPYDATA
 * blocks and view clicks all reach the Editor through typeCommandText or clickAt. While a command
 * waits for input, a nested QEventLoop runs until one of these, or closing the window, quits it.
 * CreateHostWindow must run first: it sets the single frame, builds the menu bar, hooks the
 * Editor, registers the commands and then the reactor.
 */
#include "cadhost/HostFrame.h"

#include "CommandLineWidget.h"
#include "DrawingView.h"

#include "aced.h"
#include "acutads.h"
#include "cadhost/DemandLoader.h"
#include "cadhost/Editor.h"
#include "cadhost/HostCommands.h"
#include "dbsymtb.h"
#include "rxmfcapi.h"
#include "rxregsvc.h"
#include "vcl/SysUtils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace cadhost {

namespace {

// The single frame, set by CreateHostWindow and cleared only by that same frame's destructor; it
// returns a reference so both can assign it.
HostFrame*& theFrame()
{
    static HostFrame* frame = nullptr;
    return frame;
}

// Watches added by acedRegisterWatchWinMsg, each at most once, and called in the order they were
// added for every message PreTranslateMessage sees.
std::vector<AcedWatchWinMsgFn>& watches()
{
    static std::vector<AcedWatchWinMsgFn> registered;
    return registered;
}

// The host's menu items: each types its command as a menu macro does, the
// escapes first cancelling what runs.
struct HostMenuItem {
    // Separators carry id 0, which hostItem never matches.
    UINT id;
    const char* caption;
    const char* command; // null: a separator
};

// The message map routes every id from kFirstHostItem through kLastWindowItem to OnHostMenu, so
// the host items and the Window menu's drawing entries share one handler.
constexpr UINT kFirstHostItem = 0xE100;
// The drawing at position i of the Window menu gets kFirstWindowItem + i; the range holds 0xE9FF -
// 0xE900 + 1 = 256 entries.
constexpr UINT kFirstWindowItem = 0xE900;
constexpr UINT kLastWindowItem = 0xE9FF;

struct HostMenu {
    const char* caption;
    std::vector<HostMenuItem> items;
};

const std::vector<HostMenu>& hostMenus()
{
    // Built once on first use. The Window menu stays empty here; rebuildWindowMenu fills it from
    // the open drawings.
    static const std::vector<HostMenu> menus = {
        {"&File",
         {{0xE100, "&New", "_NEW"},
          {0xE101, "&Open...", "_OPEN"},
          {0xE102, "&Save", "_QSAVE"},
          {0xE103, "Save &As...", "_SAVEAS"},
          {0xE104, "&Close", "_CLOSE"},
          {0, nullptr, nullptr},
          {0xE105, "E&xit", "_QUIT"}}},
        {"&Edit", {{0xE110, "&Undo", "_U"}}},
        {"&View", {{0xE120, "Zoom &Extents", "_ZOOM"}, {0, nullptr, nullptr}, {0xE121, "&Model", "_TILEMODE 1"},
                   {0xE122, "&Layout", "_TILEMODE 0"}}},
        {"&Tools", {{0xE130, "&Load Application...", "_APPLOAD"}}},
        {"&Draw", {{0xE140, "&Line", "_LINE"}, {0xE141, "&Circle", "_CIRCLE"}}},
        {"&Modify", {{0xE150, "&Erase", "_ERASE"}}},
        {"&Window", {}},
        {"&Help", {{0xE170, "&About cadhost", "_ABOUT"}}},
    };
    return menus;
}

const HostMenuItem* hostItem(UINT id)
{
    // A linear search through every menu; a separator's null command keeps it from matching.
    for (const HostMenu& menu : hostMenus())
        for (const HostMenuItem& item : menu.items)
            if (item.id == id && item.command != nullptr)
                return &item;
    return nullptr;
}

// The window's size at its start, less where the screen's free area is smaller.
constexpr QSize kStartSize(1100, 760);

// The window within the free area of its screen (without panels and docks),
// its frame included: the frame's real size once the window is shown, else
// room for a title bar and borders.
void fitIntoScreen(QWidget& window)
{
    // Before the window has a screen it falls back to the primary one. With no screen at all, the
    // window is left as it is.
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QStyle& style = *window.style();
    const int border = style.pixelMetric(QStyle::PM_DefaultFrameWidth);
    // A visible window measures its real frame as the difference between frame and client
    // geometry. A hidden one assumes a title bar plus a border on each side.
    const QSize frame = window.isVisible()
                            ? window.frameGeometry().size() - window.geometry().size()
                            : QSize(2 * border, style.pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    // Shrinks to the free area less the frame, but never below the minimum size. A minimum larger
    // than the screen wins, and the window then overflows.
    const QSize size = window.size().boundedTo(available.size() - frame).expandedTo(window.minimumSize());
    window.resize(size);
    const QSize framed = size + frame;
    // Clamps the frame's left edge between the area's left and the point where the right edge
    // still fits. With a free area of 0..1919, a framed width of 1104 and x at 900, the result is
    // min(max(900, 0), 1920 - 1104) = 816.
    const int x = std::min(std::max(window.frameGeometry().x(), available.left()), available.right() + 1 - framed.width());
    const int y = std::min(std::max(window.frameGeometry().y(), available.top()), available.bottom() + 1 - framed.height());
    // When the window is wider or taller than the area, the min above gives a point before the
    // area's start. The max puts the top-left corner back inside it.
    window.move(std::max(x, available.left()), std::max(y, available.top()));
}

bool isDxf(const std::string& fileName)
{
    // Compares the extension without regard to case, so "plan.DXF" counts. A name without an
    // extension gives an empty extension and false.
    return SameText(std::filesystem::path(fileName).extension().string(), ".dxf");
}

} // namespace

// ---- The window ---------------------------------------------------------------------

class HostFrame::Window : public QMainWindow, public AcApDocManagerReactor {
public:
    // Stacks the drawing tabs, the drawing views (taking all spare height), the layout tabs and
    // the command line in one column with no margins.
    explicit Window(HostFrame& frame) : m_frame(frame)
    {
        setObjectName(QStringLiteral("cadhostFrame"));
        auto* centre = new QWidget(this);
        auto* layout = new QVBoxLayout(centre);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        documents = new QTabBar(centre);
        documents->setObjectName(QStringLiteral("drawingTabs"));
        documents->setDocumentMode(true);
        views = new QStackedWidget(centre);
        layouts = new QTabBar(centre);
        layouts->setObjectName(QStringLiteral("layoutTabs"));
        // The tab order is fixed: index 0 stands for tilemode on (model) and 1 for off. Both
        // refresh and the click handler below rely on it.
        layouts->addTab(QStringLiteral("Model"));
        layouts->addTab(QStringLiteral("Layout1"));
        layouts->setShape(QTabBar::RoundedSouth);
        // Each line the user enters goes to the frame's typeCommandText.
        commandLine = new CommandLineWidget([this](const std::string& text) { m_frame.typeCommandText(text); }, centre);
        commandLine->setMaximumHeight(150);
        layout->addWidget(documents);
        layout->addWidget(views, 1);
        layout->addWidget(layouts);
        layout->addWidget(commandLine);
        setCentralWidget(centre);
        statusBar()->showMessage(QStringLiteral("Ready"));
        // A tab switch activates the drawing at the same position in order. Switches are ignored
        // while a command runs, and indexes outside order are ignored too.
        connect(documents, &QTabBar::currentChanged, this, [this](int index) {
            if (index >= 0 && index < static_cast<int>(order.size()) && !Editor::instance().isCommandRunning())
                acDocManager->activateDocument(order[static_cast<std::size_t>(index)]);
        });
        // tabBarClicked also fires on the tab already current. Each accepted click sets tilemode
        // from the index and refreshes with a zoom to extents.
        connect(layouts, &QTabBar::tabBarClicked, this, [this](int index) {
            AcApDocument* document = acDocManager->curDocument();
            if (document == nullptr || Editor::instance().isCommandRunning())
                return;
            setTilemode(document, index == 0);
            refresh(true);
        });
    }

    // The DrawingView that documentCreated attached to the drawing's child window, read back from
    // its m_hWnd; null for a drawing without a child.
    DrawingView* viewOf(AcApDocument* document) const
    {
        const auto found = children.find(document);
        return found != children.end() ? static_cast<DrawingView*>(found->second->m_hWnd) : nullptr;
    }

    // Shows the state of the current drawing: tabs, layout, title.
    void refresh(bool fit = false)
    {
        AcApDocument* document = acDocManager->curDocument();
        // With signals blocked, setting current indexes here cannot activate a drawing or change
        // tilemode again.
        const QSignalBlocker quietDocuments(documents);
        const QSignalBlocker quietLayouts(layouts);
        layouts->setEnabled(document != nullptr);
        if (document == nullptr) {
            setWindowTitle(QStringLiteral("cadhost"));
            return;
        }
        const auto at = std::find(order.begin(), order.end(), document);
        documents->setCurrentIndex(static_cast<int>(at - order.begin()));
        // Every tab's text is rebuilt, with "*" after the title of a modified drawing.
        for (std::size_t i = 0; i < order.size(); ++i)
            documents->setTabText(static_cast<int>(i), QString::fromUtf8(order[i]->docTitle())
                                                          + (order[i]->isModified() ? QStringLiteral("*") : QString()));
        layouts->setCurrentIndex(document->database()->tilemode() ? 0 : 1);
        setWindowTitle(QStringLiteral("cadhost - [%1]").arg(QString::fromUtf8(document->docTitle())));
        if (DrawingView* view = viewOf(document)) {
            views->setCurrentWidget(view);
            // Only a fit request zooms to extents; otherwise the view keeps its zoom and is just
            // repainted.
            if (fit)
                view->zoomExtents();
            view->update();
        }
    }

    // Empties the Window menu and lists every drawing in order, with the current one checked. It
    // does nothing before CreateHostWindow has set a menu bar.
    void rebuildWindowMenu()
    {
        CMenu* bar = m_frame.GetMenu();
        CMenu* windowMenu = bar != nullptr ? bar->GetSubMenu(windowMenuPosition()) : nullptr;
        if (windowMenu == nullptr)
            return;
        // Deleting position 0 repeatedly empties the menu whatever its count.
        while (windowMenu->GetMenuItemCount() > 0)
            windowMenu->DeleteMenu(0, MF_BYPOSITION);
        // Stops at kLastWindowItem so every id stays inside the message map's range; drawings
        // after the 256th are not listed.
        for (std::size_t i = 0; i < order.size() && kFirstWindowItem + i <= kLastWindowItem; ++i) {
            // The third drawing titled "Plan" becomes "&3 Plan", its digit acting as the
            // accelerator.
            const std::string caption = "&" + std::to_string(i + 1) + " " + order[i]->docTitle();
            windowMenu->AppendMenu(MF_STRING | (order[i] == acDocManager->curDocument() ? MF_CHECKED : 0),
                                   kFirstWindowItem + i, caption.c_str());
        }
    }

    // The Window menu, found by its caption (modules may have inserted menus before it).
    int windowMenuPosition() const
    {
        CMenu* bar = m_frame.GetMenu();
        // The caption must match exactly, ampersand included; -1 when there is no menu bar or no
        // match.
        for (int i = 0; bar != nullptr && i < bar->GetMenuItemCount(); ++i) {
            CString caption;
            bar->GetMenuString(static_cast<UINT>(i), caption, MF_BYPOSITION);
            if (caption == "&Window")
                return i;
        }
        return -1;
    }

    void documentCreated(AcApDocument* document) override
    {
        // Clicks in the view go to the frame's clickAt with their point and aperture.
        auto* view = new DrawingView(document, [this](const AcGePoint3d& point, double aperture) {
            m_frame.clickAt(point, aperture);
        });
        views->addWidget(view);
        // The child window wraps the view, so MDIActivate and MDIGetActive (behind
        // acedGetAcadDwgView) work with it; the children map owns it.
        auto child = std::make_unique<CMDIChildWnd>();
        child->AttachToFrame(&m_frame, view);
        children[document] = std::move(child);
        // order keeps creation order, so tab i, Window menu entry i and order[i] are always the
        // same drawing.
        order.push_back(document);
        // Blocked so that adding the first tab, which becomes current, does not call
        // activateDocument.
        const QSignalBlocker quiet(documents);
        documents->addTab(QString::fromUtf8(document->docTitle()));
        rebuildWindowMenu();
    }

    void documentToBeDestroyed(AcApDocument* document) override
    {
        // The tab and the order entry go together, keeping their positions aligned.
        const auto at = std::find(order.begin(), order.end(), document);
        if (at != order.end()) {
            const QSignalBlocker quiet(documents);
            documents->removeTab(static_cast<int>(at - order.begin()));
            order.erase(at);
        }
        children.erase(document); // the child window and its view go
        rebuildWindowMenu();
    }

    void documentActivated(AcApDocument* document) override
    {
        // The count check keeps operator[] from inserting an empty entry for an unknown drawing.
        if (auto* child = children.count(document) != 0 ? children[document].get() : nullptr)
            m_frame.MDIActivate(child);
        rebuildWindowMenu();
        refresh(false);
    }

    // What the user types goes to the command line: when the window opens
    // and whenever it is active again, after a dialog or another window.
    void changeEvent(QEvent* event) override
    {
        QMainWindow::changeEvent(event);
        // Only the change to active moves focus; losing activation leaves it alone.
        if (event->type() == QEvent::ActivationChange && isActiveWindow())
            commandLine->setFocus(Qt::ActiveWindowFocusReason);
    }

    // Once shown, the window manager's frame is known: the whole window within the screen.
    void showEvent(QShowEvent* event) override
    {
        QMainWindow::showEvent(event);
        // Only the first show the program itself requests triggers the fit; window-system shows
        // such as a restore do not. The zero timer waits until the window manager has framed the
        // window.
        if (!event->spontaneous() && !m_fitted) {
            m_fitted = true;
            QTimer::singleShot(0, this, [this] { fitIntoScreen(*this); });
        }
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (Editor::instance().isCommandRunning()) {
            // Cancel the waiting command first, then close again.
            m_frame.typeCommandText("\x1b\x1b");
            // The close is posted again and repeats on later event-loop turns until no command
            // runs.
            QTimer::singleShot(0, this, &QWidget::close);
            event->ignore();
            return;
        }
        // Refused when the user cancels a save question or a save fails.
        if (!m_frame.closeAllDocuments()) {
            event->ignore();
            return;
        }
        // m_closing makes the input waiter report false, and quitting the loop returns control to
        // the waiting command.
        m_frame.m_closing = true;
        if (waitLoop != nullptr)
            waitLoop->quit();
        event->accept();
    }

    QTabBar* documents;
    QStackedWidget* views;
    QTabBar* layouts;
    CommandLineWidget* commandLine;
    // Owns each drawing's child window; erasing an entry destroys it.
    std::map<AcApDocument*, std::unique_ptr<CMDIChildWnd>> children;
    std::vector<AcApDocument*> order;
    // Points at the input waiter's nested loop only while that loop runs; null otherwise.
    QEventLoop* waitLoop = nullptr;

private:
    HostFrame& m_frame;
    // Set at the first requested show so fitIntoScreen runs only once from showEvent.
    bool m_fitted = false;
};

// ---- The host's document commands ------------------------------------------------------

namespace {

// What a file dialog lists, and where it opens (the current folder when none).
struct FileChoice {
    QString filter;
    QString folder;
};

// An empty folder lets the dialog open in the current folder.
FileChoice drawingFiles() { return {QStringLiteral("Drawings (*.dwg *.dxf);;All files (*)"), QString()}; }

// The host's modules, in the folder it looks for them first.
FileChoice moduleFiles()
{
    // The first folder of the linker's search path, or none when the path is empty.
    const std::vector<std::string>& folders = acrxDynamicLinker->searchPath();
    return {QStringLiteral("Modules (*.arx *.dbx);;All files (*)"),
            folders.empty() ? QString() : QString::fromStdString(folders.front())};
}

// With file dialogs on, a cancelled dialog gives an empty name. Otherwise the name is asked for on
// the command line, and any result but RTNORM also gives an empty name.
std::string askFileName(const char* prompt, bool forSaving, const FileChoice& choice = drawingFiles())
{
    HostFrame* frame = HostFrame::instance();
    if (frame != nullptr && frame->fileDialogs()) {
        const QString chosen =
            forSaving ? QFileDialog::getSaveFileName(frame->m_hWnd, QString(), choice.folder, choice.filter)
                      : QFileDialog::getOpenFileName(frame->m_hWnd, QString(), choice.folder, choice.filter);
        return chosen.toStdString();
    }
    char name[1024] = "";
    return acedGetString(1, prompt, name, sizeof name) == RTNORM ? std::string(name) : std::string();
}

bool saveDocument(AcApDocument* document, const std::string& fileName)
{
    AcDbDatabase* database = document->database();
    // Writes DXF only for a .dxf name; any other name is saved as a drawing.
    const Acad::ErrorStatus status = isDxf(fileName) ? database->dxfOut(fileName.c_str()) : database->saveAs(fileName.c_str());
    if (status != Acad::eOk) {
        // Prefers the database's own file error text, falling back to the text of the status code.
        const std::string why = database->fileErrorText().empty() ? acadErrorStatusText(status) : database->fileErrorText();
        acutPrintf("\nCannot save %s: %s", fileName.c_str(), why.c_str());
        acedAlert(("Cannot save " + fileName + ":\n" + why).c_str());
        Editor::instance().reportFailure();
        return false;
    }
    // Only a successful save records the new file name and clears the modified state.
    document->markSaved(fileName);
    acutPrintf("\nSaved %s.", fileName.c_str());
    return true;
}

bool saveAs(AcApDocument* document)
{
    const std::string name = askFileName("\nEnter file name to save the drawing as: ", true);
    // An empty name (cancelled) returns false without trying to save.
    return !name.empty() && saveDocument(document, name);
}

bool quickSave(AcApDocument* document)
{
    // A drawing with no file name yet goes through Save As.
    return *document->fileName() != '\0' ? saveDocument(document, document->fileName()) : saveAs(document);
}

// Closes the drawing, first asking whether to keep its changes; false when it stays open.
bool closeAsking(AcApDocument* document)
{
    // An unmodified drawing closes without a question.
    if (document->isModified()) {
        const CWnd* frame = AfxGetMainWnd();
        const int answer = MessageBox(frame != nullptr ? frame->m_hWnd : nullptr,
                                      std::string("Save changes to ") + document->docTitle() + "?", "cadhost",
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel keeps the drawing open, and so does Yes when the save fails. No closes it and
        // drops the changes.
        if (answer == IDCANCEL || (answer == IDYES && !quickSave(document)))
            return false;
    }
    return acDocManager->closeDocument(document) == Acad::eOk;
}

// The current drawing, or null after printing a message and reporting a failure, so each caller
// only checks for null.
AcApDocument* needDocument()
{
    AcApDocument* document = acDocManager->curDocument();
    if (document == nullptr) {
        acutPrintf("\nOpen or start a drawing first.");
        Editor::instance().reportFailure();
    }
    return document;
}

void newCommand() { acDocManager->appContextNewDocument(); }

void openCommand()
{
    const std::string name = askFileName("\nEnter name of drawing to open: ", false);
    if (name.empty())
        return;
    std::string why;
    // A null result means failure, with the reason written into why.
    if (acDocManager->appContextOpenDocument(name.c_str(), &why) == nullptr) {
        acutPrintf("\nCannot open %s: %s", name.c_str(), why.c_str());
        acedAlert(("Cannot open " + name + ":\n" + why).c_str());
        Editor::instance().reportFailure();
    }
}

void qsaveCommand()
{
    if (AcApDocument* document = needDocument())
        quickSave(document);
}

void saveasCommand()
{
    if (AcApDocument* document = needDocument())
        saveAs(document);
}

void closeCommand()
{
    if (AcApDocument* document = needDocument())
        closeAsking(document);
}

void quitCommand()
{
    // Deferred to the event loop so the QUIT command ends first; closeEvent then asks about
    // unsaved drawings.
    if (HostFrame* frame = HostFrame::instance(); frame != nullptr && frame->m_hWnd != nullptr)
        QTimer::singleShot(0, frame->m_hWnd, &QWidget::close);
}

void apploadCommand()
{
    const std::string name = askFileName("\nEnter name of the module to load: ", false, moduleFiles());
    if (name.empty())
        return;
    // A module loaded already is only said to be so, by the linker.
    const bool loadedBefore = acrxDynamicLinker->isModuleLoaded(name.c_str());
    // A failed load reports a failure; success prints a message only for a module that was not
    // loaded before.
    if (!acrxDynamicLinker->loadModule(name.c_str(), true))
        Editor::instance().reportFailure();
    else if (!loadedBefore)
        acutPrintf("\n%s loaded.", name.c_str());
}

void zoomCommand()
{
    HostFrame* frame = HostFrame::instance();
    // The active child's m_hWnd is the DrawingView attached in documentCreated.
    if (CWnd* view = acedGetAcadDwgView(); frame != nullptr && view != nullptr)
        static_cast<DrawingView*>(view->m_hWnd)->zoomExtents();
}

void undoCommand()
{
    AcApDocument* document = needDocument();
    if (document == nullptr)
        return;
    // Any status other than eOk is shown as nothing to undo.
    const Acad::ErrorStatus status = document->database()->undo();
    acutPrintf(status == Acad::eOk ? "\nUndone." : "\nNothing to undo.");
}

void eraseCommand()
{
    ads_name entity;
    ads_point point;
    // Cancelling or missing the pick ends the command without a message.
    if (acedEntSel("\nSelect object to erase: ", entity, point) != RTNORM)
        return;
    AcDbObjectId id;
    AcDbEntity* object = nullptr;
    // If the entity's id or its opening for write fails, nothing is erased and nothing is printed.
    if (acdbGetObjectId(id, entity) != Acad::eOk || acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
        return;
    object->erase();
    object->close();
}

void filediaCommand()
{
    HostFrame* frame = HostFrame::instance();
    // The setting changes only when askSwitch yields a value; the current one is passed to it.
    if (const auto on = askSwitch("FILEDIA", frame->fileDialogs()))
        frame->setFileDialogs(*on);
}

void aboutCommand() { acutPrintf("\ncadhost, the CAD host of the Tavrin modules."); }

// Registers each command in the "ACAD" group under the same global and local name. ZOOM is
// transparent, ERASE modal, FILEDIA both session and transparent, and the rest session commands.
void registerDocumentCommands()
{
    struct Command {
        const char* name;
        AcRxFunctionPtr function;
        Adesk::Int32 flags;
    };
    const Command commands[] = {
        {"NEW", newCommand, ACRX_CMD_SESSION},       {"OPEN", openCommand, ACRX_CMD_SESSION},
        {"QSAVE", qsaveCommand, ACRX_CMD_SESSION},   {"SAVEAS", saveasCommand, ACRX_CMD_SESSION},
        {"CLOSE", closeCommand, ACRX_CMD_SESSION},   {"QUIT", quitCommand, ACRX_CMD_SESSION},
        {"APPLOAD", apploadCommand, ACRX_CMD_SESSION}, {"ZOOM", zoomCommand, ACRX_CMD_TRANSPARENT},
        {"U", undoCommand, ACRX_CMD_SESSION},        {"ERASE", eraseCommand, ACRX_CMD_MODAL},
        {"FILEDIA", filediaCommand, ACRX_CMD_SESSION | ACRX_CMD_TRANSPARENT},
        {"ABOUT", aboutCommand, ACRX_CMD_SESSION},
    };
    for (const Command& command : commands)
        acedRegCmds->addCommand("ACAD", command.name, command.name, command.flags, command.function);
}

} // namespace

// ---- The frame --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(HostFrame, CMDIFrameWnd)
ON_COMMAND_RANGE(kFirstHostItem, kLastWindowItem, OnHostMenu)
ON_UPDATE_COMMAND_UI_RANGE(kFirstHostItem, kLastWindowItem, OnUpdateHostMenu)
END_MESSAGE_MAP()

HostFrame::HostFrame() = default;

HostFrame::~HostFrame()
{
    // The reactor and the Editor hooks are removed first, so no callback reaches a Window that is
    // being deleted.
    acDocManager->removeReactor(m_window);
    acutSetPrintSink({});
    Editor::instance().setInputWaiter({});
    Editor::instance().setPromptListener({});
    if (theFrame() == this)
        theFrame() = nullptr;
    if (m_window != nullptr) {
        // The child windows leave this frame while it still stands.
        m_window->children.clear();
        delete m_window;
    }
}

HostFrame* HostFrame::instance() { return theFrame(); }

BOOL HostFrame::CreateHostWindow()
{
    // A frame that already has a window refuses a second creation.
    if (m_hWnd != nullptr)
        return FALSE;
    theFrame() = this;
    m_window = new Window(*this);
    Attach(m_window);
    m_window->resize(kStartSize);
    fitIntoScreen(*m_window);
    m_window->commandLine->setFocus();
    AfxSetMainWnd(this);

    // A null command becomes a separator, anything else a string item with its id.
    CMenu bar;
    bar.CreateMenu();
    for (const HostMenu& menu : hostMenus()) {
        const HMENU popup = ::CreatePopupMenu();
        for (const HostMenuItem& item : menu.items)
            ::AppendMenu(popup, item.command != nullptr ? MF_STRING : MF_SEPARATOR, item.id, item.caption);
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup), menu.caption);
    }
    SetMenu(&bar);
    m_window->rebuildWindowMenu();

    acutSetPrintSink([this](const std::string& text) { m_window->commandLine->print(text); });
    // Runs a nested loop until typeCommandText, clickAt or closeEvent quits it. It returns false
    // once closing has begun, even before entering the loop, so the waiting command can give up.
    Editor::instance().setInputWaiter([this] {
        if (m_closing)
            return false;
        QEventLoop loop;
        m_window->waitLoop = &loop;
        loop.exec();
        m_window->waitLoop = nullptr;
        return !m_closing;
    });
    Editor::instance().setCommandFinder([](const std::string& name) { return loadApplicationForCommand(name); });
    Editor::instance().setPromptListener([this](const std::string& prompt) {
        // The prompt appears trimmed in the status bar.
        QString shown = QString::fromUtf8(prompt.c_str()).trimmed();
        m_window->statusBar()->showMessage(shown);
    });
    registerEditorCommands();
    registerDocumentCommands();
    // Added last, so drawing events find the menu bar and the Editor hooks in place.
    acDocManager->addReactor(m_window);
    return TRUE;
}

void HostFrame::print(const std::string& text) { m_window->commandLine->print(text); }

// If the Editor waits for input, the text answers it: quitting the nested loop resumes the waiting
// command. Otherwise the pending command runs now, and the window and control bars are refreshed
// afterwards.
void HostFrame::typeCommandText(const std::string& text)
{
    Editor& editor = Editor::instance();
    editor.type(text);
    if (editor.isWaitingForInput()) {
        if (m_window->waitLoop != nullptr)
            m_window->waitLoop->quit();
        return;
    }
    editor.runPending();
    m_window->refresh(false);
    UpdateControlBars();
}

// Clicks count only while the Editor waits for input; otherwise they are dropped.
void HostFrame::clickAt(const AcGePoint3d& point, double aperture)
{
    Editor& editor = Editor::instance();
    if (!editor.isWaitingForInput())
        return;
    editor.click(point, aperture);
    if (m_window->waitLoop != nullptr)
        m_window->waitLoop->quit();
}

bool HostFrame::closeAllDocuments()
{
    // Closing changes the current drawing, so the loop runs until none is left. It stops at the
    // first drawing that stays open.
    while (AcApDocument* document = acDocManager->curDocument())
        if (!closeAsking(document))
            return false;
    return true;
}

void HostFrame::OnHostMenu(UINT id)
{
    // Window menu ids select a drawing by position, never while a command runs.
    if (id >= kFirstWindowItem) {
        const std::size_t index = id - kFirstWindowItem;
        if (index < m_window->order.size() && !Editor::instance().isCommandRunning())
            acDocManager->activateDocument(m_window->order[index]);
        return;
    }
    if (const HostMenuItem* item = hostItem(id))
        typeCommandText(std::string("\x1b\x1b") + item->command + "\n");
}

// Every item in the range is always enabled.
void HostFrame::OnUpdateHostMenu(CCmdUI* state) { state->Enable(TRUE); }

BOOL HostFrame::PreTranslateMessage(MSG* message)
{
    // A copy: a watch may remove itself.
    for (const AcedWatchWinMsgFn watch : std::vector(watches()))
        watch(message);
    // FALSE lets every message go on to its normal handling after the watches.
    return FALSE;
}

LRESULT HostFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    // A typed command: identifier 1 and a text that ends within its block.
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // Anything else is refused with FALSE. Requiring a zero inside cbData keeps the text read from
    // running past the block.
    if (data == nullptr || data->dwData != 1 || data->lpData == nullptr || data->cbData == 0
        || std::memchr(data->lpData, '\0', data->cbData) == nullptr)
        return FALSE;
    typeCommandText(static_cast<const char*>(data->lpData));
    return TRUE;
}

} // namespace cadhost

// ---- The module interface -------------------------------------------------------------

CMDIFrameWnd* acedGetAcadFrame() { return cadhost::HostFrame::instance(); }

// The frame's active MDI child, which holds the current drawing's view; null without a frame.
CWnd* acedGetAcadDwgView()
{
    cadhost::HostFrame* frame = cadhost::HostFrame::instance();
    return frame != nullptr ? frame->MDIGetActive() : nullptr;
}

// Refuses null and a watch already added, so each is called once per message.
bool acedRegisterWatchWinMsg(AcedWatchWinMsgFn watch)
{
    auto& registered = cadhost::watches();
    if (watch == nullptr || std::find(registered.begin(), registered.end(), watch) != registered.end())
        return false;
    registered.push_back(watch);
    return true;
}

// False for a watch that was never added or was already removed.
bool acedRemoveWatchWinMsg(AcedWatchWinMsgFn watch)
{
    auto& registered = cadhost::watches();
    const auto found = std::find(registered.begin(), registered.end(), watch);
    if (found == registered.end())
        return false;
    registered.erase(found);
    return true;
}
