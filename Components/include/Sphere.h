// The material sphere: a sphere covered with a 256 x 256 material bitmap,
// drawn with OpenGL (fixed function, GLU quadric, orthographic view). The user
// picks the colour under the pointer with the left button, turns the sphere
// with the right one, and the sphere spins on a 50 ms timer; it can turn the
// texel nearest to a colour to the front.
//
// The sphere renders into a native child window of its own, made once the
// control was first painted, so that the rest of the dialog keeps drawing
// without OpenGL and shows before OpenGL is ready. Each frame is read back, so that a pick reads the rendered sphere,
// never the marker drawn over it. On a display without OpenGL the control says
// so in its place and picks nothing.
#pragma once

#include <QImage>
#include <QWindow>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Quat.h"
#include "vcl/CustomControl.h"

class QOpenGLContext;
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
    // Where the marker stands: none before the first pick or centring.
    std::optional<TPoint> PickPosition() const { return pickPosition_; }

    // Draws the marker at (x, y) over the rendered sphere.
    void SetCurrPos(int x, int y);

    // The sphere as rendered, without the marker; empty before the first frame.
    QImage RenderedFrame();
    // The window that draws with OpenGL; none without OpenGL, and none until
    // the control's first picture is on the screen.
    TSphereView* View() const { return view_; }
    // Where the frame on the screen shows the marker; none after a swap
    // erased it.
    std::optional<TPoint> ShownMarker() const { return marker_; }

    QTimer* SpinTimer = nullptr;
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
    std::optional<TPoint> pickPosition_;
    TPoint dragOrigin_;
    int currentColour_ = 0;
    int reportedColour_ = 0;
    bool buttonDown_ = false;
    bool rightDrag_ = false;
    bool dragging_ = false;
    int screenDepth_ = 0;
    TRegion pickRegion_;
    TSphereView* view_ = nullptr;
    QWidget* viewContainer_ = nullptr;
    bool viewPending_ = false;
    std::optional<TPoint> marker_;

    bool drawing() const { return screenDepth_ > 8; }
    void SetupTextures();
    void TextureUpdate();
    void QuatRotate();
    void RotateToFront();
    void aTimerOnTimer();
    // The last frame presented again, which erases the marker.
    void swap();
    // The marker drawn over the frame on the screen.
    void drawMarker(TPoint at);
    // Paint of the sphere's window: a swap, then the marker at the centre when
    // that was asked for, else at the pick position, if there is one yet.
    void paintView();
    void makeView();
    // The window's OpenGL could not be had: the control says so instead.
    void dropView();
    void pick(int x, int y);
};

// What the sphere draws with: a native window over the whole control, which
// lets the mouse through to it. The scene is rendered into the back buffer and
// read back before the marker is inverted over it and the buffers are swapped.
class TSphereView : public QWindow {
    Q_OBJECT
public:
    explicit TSphereView(TSphere* sphere);
    ~TSphereView() override;

    // Whether the window has its OpenGL context (made when first needed).
    bool isValid() const { return scene_ != nullptr; }
    // The scene, rendered now if the orientation or the material changed.
    QImage Frame();
    // Renders the scene and reads it back; the context is current.
    void RenderScene();
    // Uploads TexelBuffer as the texture, when the context exists.
    void Upload();
    void Stale() { stale_ = true; }
    // Puts a frame on the screen soon, or at once (while exposed).
    void PresentSoon();
    void Present();
    // Whether a frame asked for is still to be put on the screen.
    bool PresentPending() const { return presentPending_; }
    // Makes the context current; false when there is none to be had.
    bool MakeCurrent();

protected:
    void exposeEvent(QExposeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Scene;
    TSphere* sphere_ = nullptr;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<Scene> scene_;
    QImage frame_;
    bool stale_ = true;
    bool failed_ = false;
    bool presentPending_ = false;

    void initializeGL();
    void releaseScene();
    void drawMarker(TPoint at);
};
