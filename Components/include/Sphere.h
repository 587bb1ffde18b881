// The material sphere: a sphere covered with a 256 x 256 material bitmap,
// drawn with OpenGL (fixed function, GLU quadric, orthographic view). The user
// picks the colour under the pointer with the left button, turns the sphere
// with the right one, and the sphere spins on a 50 ms timer; it can turn the
// texel nearest to a colour to the front.
//
// The scene is rendered into the view's frame buffer and read back, so that a
// pick reads the rendered sphere, never the marker drawn over it. On a display
// without OpenGL the control says so in its place and picks nothing.
#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Quat.h"
#include "vcl/CustomControl.h"

class TSphereView;

// The orientation all spheres of the process share, and the texels of the
// material uploaded last, in which RotateToFront searches: texel
// x * 256 + y holds (R, G, B, 255) of the material's pixel (x, y).
extern TQuaternion OrientationQuaternion;
inline constexpr int texelSide = 256;
extern std::array<std::uint8_t, texelSide * texelSide * 4> TexelBuffer;

class TSphere : public TCustomControl {
    Q_OBJECT
public:
    explicit TSphere(QWidget* owner = nullptr);
    ~TSphere() override;

    // Whether this process can draw with OpenGL (decided once).
    static bool OpenGLAvailable();

    // The material: copied from a bitmap (an empty one is refused with a
    // message), the chart of one hue's saturations and brightnesses, or the
    // library's paint chart ("Paint") or a bitmap file named after the industry.
    void SetMaterialBMP(const TBitmap& bitmap);
    void SetBitmapFromHue(const double& hue);
    void SetIndustry(const std::string& name);
    const TBitmap& GetBMP() const { return material_; }

    // The picked colour; reading it records it as the reported colour.
    int GetCurrRGB();
    // A colour other than the one reported last becomes the current colour.
    void SetCurrRGB(int colour);

    bool Rotate() const { return rotate_; }
    // Starts or stops the spin, and in either case turns one step.
    void SetRotate(bool rotate);
    int Speed() const { return speed_; }
    void SetSpeed(int speed) { speed_ = speed; }
    // The spin's direction: 1 up, 2 down, 3 left, anything else right.
    int Orientation() const { return orientation_; }
    void SetOrientation(int orientation) { orientation_ = orientation; }
    bool ToFront() const { return false; }
    // Turns the texel nearest to the current colour to the front and marks the centre.
    void SetToFront(bool);

    // The angles the next rotation step turns by, in degrees.
    float PitchStep() const { return pitchStep_; }
    float YawStep() const { return yawStep_; }
    TPoint PickPosition() const { return pickPosition_; }

    // Draws the marker at (x, y) over the rendered sphere.
    void SetCurrPos(int x, int y);

    // The sphere as rendered, without the marker; empty before the first frame.
    QImage RenderedFrame();
    // The view that draws with OpenGL; none without OpenGL or before the
    // window exists.
    TSphereView* View() const { return view_; }

    QTimer* SpinTimer;
    bool CentreMarkerPending = false;
    TNotifyEvent OnChange;
    TNotifyEvent OnEndChange;

protected:
    void CreateWnd() override;
    void Paint() override;
    void resizeEvent(QResizeEvent* event) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    friend class TSphereView;

    TBitmap material_;
    bool rotate_ = false;
    int speed_ = 1;
    int orientation_ = 1;
    float pitchStep_ = 0;
    float yawStep_ = 0;
    TPoint pickPosition_;
    TPoint dragOrigin_;
    int currentColour_ = 0;
    int reportedColour_ = 0;
    bool buttonDown_ = false;
    bool rightDrag_ = false;
    bool dragging_ = false;
    int screenDepth_ = 0;
    TRegion pickRegion_;
    TSphereView* view_ = nullptr;

    bool drawing() const { return screenDepth_ > 8; }
    void SetupTextures();
    void TextureUpdate();
    void QuatRotate();
    void RotateToFront();
    void aTimerOnTimer();
    // The frame presented again, with the marker at the pick position.
    void swap();
    void pick(int x, int y);
};

// What the sphere draws with: an OpenGL view over the whole control, into
// whose frame buffer the scene is rendered and read back, the marker drawn
// over it by inverting.
class TSphereView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit TSphereView(TSphere* sphere);
    ~TSphereView() override;

    // The scene, rendered now if the orientation or the material changed.
    QImage Frame();
    // Renders the scene into the frame buffer and reads it back (the
    // context current).
    void RenderScene();
    // Uploads TexelBuffer as the texture (the context current).
    void Upload();
    void Stale() { stale_ = true; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    struct Scene;
    TSphere* sphere_;
    std::unique_ptr<Scene> scene_;
    QImage frame_;
    bool stale_ = true;

    void drawMarker(TPoint at);
};
