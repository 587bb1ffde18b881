// The "Sphere" page of the main dialog: the material sphere of the chosen
// industry, spun and turned, with a closer look at the colours around the
// pick through one of the two neighbour pickers, and the update of the
// materials from the online library.
#pragma once

#include <QFrame>

#include <cstdint>
#include <memory>
#include <string>

#include "vcl/Canvas.h"

class QAction;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;
class TColorSlider;
class TSphere;
class TZoom;
class TZoomBMP;

class TsphFrame : public QFrame {
    Q_OBJECT
public:
    explicit TsphFrame(QWidget* parent = nullptr);
    ~TsphFrame() override;

    // Components.
    QAction* ZoomInAction = nullptr;
    QAction* ZoomOutAction = nullptr;
    QAction* RotateLeftAction = nullptr;
    QAction* RotateUpAction = nullptr;
    QAction* RotateDownAction = nullptr;
    QAction* RotateRightAction = nullptr;
    QToolButton* MaterialUpdate = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QSlider* TrackBar3 = nullptr;
    TSphere* Sphere1 = nullptr;
    TZoom* Zoom1 = nullptr;
    TZoomBMP* ZoomBMP1 = nullptr;
    TColorSlider* ColorSlider1 = nullptr;
    QComboBox* cbIndustries = nullptr;

    // The folder of "materialdata.cds", set by the owner.
    std::string LibraryFolder;
    // 0 the sphere, 1 the colour zoom, 2 the bitmap zoom.
    std::uint8_t ViewMode = 0;
    // 0: zooming uses Zoom1 (the hue chart), 1: ZoomBMP1 (a material).
    std::uint8_t ZoomKind = 0;
    // The material last loaded.
    std::unique_ptr<TBitmap> MaterialBitmap;

    void ShowSphereControls(bool sphere);
    void SetZoomKind(std::uint8_t kind) { ZoomKind = kind; }
    // Shows the material of materialID from the library, or says why not.
    void LoadMaterial(int materialID);
    // A material industry before any material library exists: the sphere's
    // own paint chart stands for the material, in the sphere and the bitmap zoom.
    void UseSpheresOwnMaterial();
    // Asks which materials to update, then updates them.
    void MaterialUpdateClick();

    // Handlers.
    void ScrollBar1Change();
    void ScrollBar2Change();
    void TrackBar3Change();
    void RotateActionExecute(int orientation);
    void ZoomInActionExecute();
    void ZoomOutActionExecute();
    void ActionUpdate();
    void cbIndustriesClick();
    void cbIndustriesDropDown();
    void ColorSlider1Change();

protected:
    // Opening the industry list stops the spin.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createComponents();
    // The industry list as wide as its longest industry needs, at the right of
    // the bottom row; its caption in the room left beside it, written smaller
    // when the frame's font would not fit there.
    void placeIndustryRow();
};
