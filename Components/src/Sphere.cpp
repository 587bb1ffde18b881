/*
 * Shows a colour sphere. A material image (a resource chart, a named bitmap file, or a
 * saturation/brightness square for a hue) is copied into TexelBuffer and uploaded as the texture
 * of a sphere. TSphereView, an OpenGL window embedded in the control, draws that sphere under the
 * shared OrientationQuaternion, which QuatRotate turns by pitch and yaw steps from the spin timer,
 * right drags or RotateToFront. The view renders to its back buffer, reads that into frame_ for
 * picking, then draws an inverted pick marker and swaps. The view is created after the first
 * paint; when OpenGL fails, it is dropped and Paint shows a message.
 */
#include "Sphere.h"

#include <QCursor>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPlatformSurfaceEvent>
#include <QScreen>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <filesystem>

#include "ColorGradient.h"
#include "vcl/Controls.h"
#include "vcl/ResourceImages.h"
#include "win32/MessageBox.h"
#include "win32/Resources.h"

// Orientation shared by every sphere; QuatRotate updates it and RenderScene reads it.
TQuaternion OrientationQuaternion;
// The material's RGBA texels, stored column by column. SetupTextures fills it; Upload and
// RotateToFront read it.
std::array<std::uint8_t, texelSide * texelSide * 4> TexelBuffer{};

namespace {

constexpr int spinInterval = 50; // ms
// In GL units; the orthographic box matches it, so the sphere just fills the view.
constexpr double radius = 50;
constexpr int slicesAndStacks = 32;
// 0.144 degrees per pixel: a 100 px drag gives 14.4, truncated to a 14 degree step.
constexpr double dragDegreesPerPixel = 360 * 0.0004;

const char* const noOpenGL = "OpenGL is not available on this display.";

QImage paintChart()
{
    return ResourceBitmap(CurrentModule(), "IDB_SPHERE");
}

} // namespace

// ---- The OpenGL window -------------------------------------------------------------

namespace {

// A context of the fixed-function pipeline current on the surface, or false.
bool makeCompatibleContext(QOpenGLContext& context, QSurface& surface)
{
    // Qt's offscreen platform offers no context a window could draw in.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    // Succeeds only with the context current. A core profile counts as failure because the drawing
    // uses glBegin and the matrix stack.
    context.setFormat(surface.format());
    return context.create() && context.makeCurrent(&surface)
           && context.format().profile() != QSurfaceFormat::CoreProfile;
}

} // namespace

// The OpenGL objects of one context, released with it.
struct TSphereView::Scene {
    // Must be built and destroyed with the context current, since its constructor and destructor
    // make GL calls.
    GLUquadric* quadric = nullptr;
    GLuint texture = 0;

    Scene()
    {
        glGenTextures(1, &texture);
        quadric = gluNewQuadric();
        gluQuadricTexture(quadric, GL_TRUE);
        gluQuadricDrawStyle(quadric, GLU_FILL);
        gluQuadricNormals(quadric, GLU_SMOOTH);
    }
    ~Scene()
    {
        gluDeleteQuadric(quadric);
        glDeleteTextures(1, &texture);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

TSphereView::TSphereView(TSphere* sphere) : sphere_(sphere)
{
    setSurfaceType(QSurface::OpenGLSurface);
    QSurfaceFormat format;
    // Asks for a compatibility profile, double buffering, 8 bits per colour and a depth buffer for
    // GL_DEPTH_TEST.
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    setFormat(format);
    setFlag(Qt::WindowTransparentForInput); // the sphere handles the mouse
}

TSphereView::~TSphereView()
{
    releaseScene();
}

void TSphereView::releaseScene()
{
    // Frees the GL objects with the context current when it can be made so. Either way scene_ ends
    // empty, and MakeCurrent rebuilds it.
    if (scene_ && context_->makeCurrent(this)) {
        scene_.reset();
        context_->doneCurrent();
    }
    scene_.reset();
}

bool TSphereView::MakeCurrent()
{
    // A built scene means a working context, so it only needs making current.
    if (scene_)
        return context_->makeCurrent(this);
    // One failure is final for this view.
    if (failed_)
        return false;
    // A native window must exist before a context can be made current on it.
    if (!handle())
        create();
    context_ = std::make_unique<QOpenGLContext>();
    if (!makeCompatibleContext(*context_, *this)) {
        failed_ = true;
        context_.reset();
        return false;
    }
    initializeGL();
    return true;
}

void TSphereView::initializeGL()
{
    // The scene is built before SetupTextures, so the Upload it triggers finds a texture to fill.
    scene_ = std::make_unique<Scene>();
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    sphere_->SetupTextures();
    // Forces the next Frame to render.
    stale_ = true;
}

void TSphereView::Upload()
{
    if (!scene_ || !context_->makeCurrent(this))
        return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, scene_->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The internal format keeps RGB only, so alpha is dropped. Because texels are stored by
    // column, texture row x holds material column x.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, texelSide, texelSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, TexelBuffer.data());
    glEnable(GL_TEXTURE_2D);
    // Decal mode shows the texel colour alone, untinted by the fragment colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    stale_ = true;
}

void TSphereView::RenderScene()
{
    // The window's device pixels, its size times the ratio rounded as the platform rounds it: a
    // frame a row short at a fractional ratio would stand a row off what the window shows.
    const qreal ratio = devicePixelRatio();
    const int width = qRound(this->width() * ratio), height = qRound(this->height() * ratio);
    glViewport(0, 0, width, height);
    const TColor face = clBtnFace();
    glClearColor(GetRValue(face) / 255.0f, GetGValue(face) / 255.0f, GetBValue(face) / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // The orthographic box goes on the model-view matrix; the projection is left as it is.
    glLoadIdentity();
    glOrtho(-radius, radius, -radius, radius, -radius, radius);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, scene_->texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glPushMatrix();
    float rotation[16];
    OrientationQuaternion.ToMatrix(rotation);
    glMultMatrixf(rotation);
    // Needs the context current and scene_ built; Frame and Present ensure both.
    gluSphere(scene_->quadric, radius, slicesAndStacks, slicesAndStacks);
    glPopMatrix();

    QImage pixels(width, height, QImage::Format_RGBA8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
    // GL rows run bottom-up, so the read-back is mirrored. frame_ never holds the marker, which
    // Present draws afterwards.
    frame_ = pixels.mirrored().convertToFormat(QImage::Format_RGB32);
    // Gives the frame the window's logical size.
    frame_.setDevicePixelRatio(ratio);
    stale_ = false;
}

QImage TSphereView::Frame()
{
    // When the frame is clean or no context can be had, the last frame is returned, which may be
    // null.
    if (stale_ && MakeCurrent())
        RenderScene();
    return frame_;
}

void TSphereView::drawMarker(TPoint at)
{
    // The hollow rectangle (x - 2, y - 2) - (x + 2, y + 2), each of its pixels inverted.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Uses logical pixels with the origin at top left and y growing down, matching the control's
    // coordinates; the points sit at pixel centres.
    glOrtho(0, width(), height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_LOGIC_OP);
    // Inverting keeps the marker visible on any colour.
    glLogicOp(GL_INVERT);
    glBegin(GL_POINTS);
    for (int y = at.Y - 2; y < at.Y + 2; ++y)
        for (int x = at.X - 2; x < at.X + 2; ++x)
            if (y == at.Y - 2 || y == at.Y + 1 || x == at.X - 2 || x == at.X + 1)
                glVertex2f(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    glEnd();
    glDisable(GL_COLOR_LOGIC_OP);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void TSphereView::PresentSoon()
{
    // Repeated calls before the update event collapse into one Present.
    presentPending_ = true;
    requestUpdate();
}

void TSphereView::Present()
{
    presentPending_ = false;
    if (!isExposed())
        return; // the window's expose presents it
    // When the view cannot draw at all, the sphere drops it and shows its message.
    if (!MakeCurrent())
        return sphere_->dropView();
    // The back buffer holds nothing after a swap: the frame is rendered again.
    RenderScene();
    if (sphere_->marker_)
        drawMarker(*sphere_->marker_);
    context_->swapBuffers(this);
}

void TSphereView::exposeEvent(QExposeEvent*)
{
    // The sphere chooses the marker before presenting.
    if (isExposed())
        sphere_->paintView();
}

bool TSphereView::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        Present();
        return true;
    }
    // The context's objects go with the native window; a new one makes them again.
    if (event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
               == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        releaseScene();
        // The context is dropped as well, and MakeCurrent creates a new one.
        context_.reset();
    }
    return QWindow::event(event);
}

// ---- The sphere --------------------------------------------------------------------

bool TSphere::OpenGLAvailable()
{
    // Probed once per process on an offscreen surface, then cached.
    static const bool available = [] {
        QOffscreenSurface surface;
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        surface.setFormat(format);
        surface.create();
        QOpenGLContext context;
        const bool made = makeCompatibleContext(context, surface);
        context.doneCurrent();
        return made;
    }();
    return available;
}

TSphere::TSphere(QWidget* owner) : TCustomControl(owner), SpinTimer(new QTimer(this))
{
    SpinTimer->setInterval(spinInterval);
    // The timer is not started here; SetRotate(true) starts it.
    connect(SpinTimer, &QTimer::timeout, this, [this] { aTimerOnTimer(); });
    // Resets the global orientation, which every sphere shares.
    OrientationQuaternion.SetIdentity();
    material_.Assign(paintChart());
}

TSphere::~TSphere()
{
    SpinTimer->stop();
}

void TSphere::CreateWnd()
{
    dragging_ = false;
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return; // no pick region, no drawing: the control says so in Paint
    // Defaults to speed 1, turning by pitch (orientation 1).
    viewPending_ = true;
    speed_ = 1;
    orientation_ = 1;
    screenDepth_ = screen()->depth();
    SetupTextures();
    // Picks count only inside the sphere's ellipse.
    pickRegion_ = TRegion::Ellipse({0, 0, ClientWidth(), ClientHeight()});
}

void TSphere::makeView()
{
    // Runs once: later queued calls find the flag cleared.
    if (!viewPending_)
        return;
    viewPending_ = false;
    view_ = new TSphereView(this);
    viewContainer_ = QWidget::createWindowContainer(view_, this);
    // Presses pass through the embedded window to this control.
    viewContainer_->setAttribute(Qt::WA_TransparentForMouseEvents);
    viewContainer_->setGeometry(rect());
    viewContainer_->show();
}

void TSphere::dropView()
{
    // deleteLater, because the call comes from Present inside the view's own event handling.
    viewContainer_->deleteLater();
    viewContainer_ = nullptr;
    view_ = nullptr;
    // Clearing the depth and region stops picks. Paint then shows the message, since view_ is
    // null.
    screenDepth_ = 0;
    pickRegion_ = TRegion();
    Invalidate();
}

void TSphere::resizeEvent(QResizeEvent* event)
{
    TCustomControl::resizeEvent(event);
    if (viewContainer_)
        viewContainer_->setGeometry(rect());
    // Marked stale, so the next frame renders at the new size.
    if (view_)
        view_->Stale();
    if (drawing())
        pickRegion_ = TRegion::Ellipse({0, 0, ClientWidth(), ClientHeight()});
}

void TSphere::Paint()
{
    Canvas().Brush = TBrush{clBtnFace()};
    Canvas().FillRect({0, 0, ClientWidth(), ClientHeight()});
    if (viewPending_) {
        // The window that draws with OpenGL comes once this first picture is on
        // the screen: readying OpenGL takes longer than the rest of the dialog.
        QMetaObject::invokeMethod(this, &TSphere::makeView, Qt::QueuedConnection);
    } else if (!view_) {
        Canvas().Font = TFont{};
        Canvas().TextRect({4, 4, ClientWidth() - 4, ClientHeight() - 4}, 8, ClientHeight() / 2 - 6, noOpenGL);
    } else if (!drawing()) {
        Canvas().TextOut(50, 50, "Color mode not supported");
    }
}

void TSphere::paintView()
{
    if (!drawing())
        return;
    // Marks the last pick, or the centre once after CentreMarkerPending is set.
    marker_ = pickPosition_;
    if (CentreMarkerPending) {
        marker_ = TPoint{ClientWidth() / 2, ClientHeight() / 2};
        CentreMarkerPending = false;
    }
    view_->Present();
}

void TSphere::swap()
{
    // Clears the marker; a drawMarker right after restores it before the single queued Present
    // runs.
    marker_.reset();
    if (view_)
        view_->PresentSoon();
}

void TSphere::drawMarker(TPoint at)
{
    marker_ = at;
    if (view_)
        view_->PresentSoon();
}

QImage TSphere::RenderedFrame()
{
    return view_ ? view_->Frame() : QImage();
}

void TSphere::SetupTextures()
{
    for (int x = 0; x < texelSide; ++x)
        for (int y = 0; y < texelSide; ++y) {
            // A pixel outside the material reads as no colour: a white texel.
            const TColor pixel = material_.Canvas().Pixel(x, y);
            // Index x * texelSide + y, so texels run down each material column.
            std::uint8_t* texel = &TexelBuffer[static_cast<std::size_t>(x * texelSide + y) * 4];
            texel[0] = static_cast<std::uint8_t>(GetRValue(pixel));
            texel[1] = static_cast<std::uint8_t>(GetGValue(pixel));
            texel[2] = static_cast<std::uint8_t>(GetBValue(pixel));
            texel[3] = 255;
        }
    // Before the window has a context the texture is uploaded when it gets one.
    if (view_)
        view_->Upload();
}

void TSphere::TextureUpdate()
{
    SetupTextures();
    // Zero steps make QuatRotate redraw without turning, since SetEuler(0, 0, 0) gives the
    // identity.
    pitchStep_ = 0;
    yawStep_ = 0;
    QuatRotate();
}

void TSphere::SetMaterialBMP(const TBitmap& bitmap)
{
    // An empty bitmap leaves the material unchanged.
    if (bitmap.Empty()) {
        MessageBox(this, "Material BMP empty", QGuiApplication::applicationDisplayName().toStdString(), MB_OK);
        return;
    }
    material_.Assign(bitmap);
    TextureUpdate();
}

void TSphere::SetBitmapFromHue(const double& hue)
{
    material_.SetSize(texelSide, texelSide);
    PaintSaturationBrightness(material_, {0, 0, texelSide, texelSide}, hue);
    TextureUpdate();
}

void TSphere::SetIndustry(const std::string& name)
{
    QImage picture;
    if (name == "Paint") {
        picture = paintChart();
    } else {
        // The name resolves against the working directory; a missing or unreadable file leaves the
        // material unchanged.
        const std::string file = name + ".bmp";
        if (!std::filesystem::exists(file))
            return (void)MessageBox(this, "Cannot open file \"" + file + "\".", "Error", MB_ICONERROR | MB_OK);
        if (!picture.load(QString::fromStdString(file)))
            return (void)MessageBox(this, "Bitmap image is not valid", "Error", MB_ICONERROR | MB_OK);
    }
    material_.Assign(picture);
    TextureUpdate();
}

int TSphere::GetCurrRGB()
{
    // Remembers the colour handed out, so SetCurrRGB ignores it when it comes back.
    reportedColour_ = currentColour_;
    return currentColour_;
}

void TSphere::SetCurrRGB(int colour)
{
    // A value equal to the last reported one is ignored. Otherwise it only replaces the colour,
    // moving neither marker nor sphere.
    if (colour == reportedColour_)
        return;
    reportedColour_ = colour;
    currentColour_ = colour;
}

void TSphere::QuatRotate()
{
    TQuaternion local;
    // The steps are negated, and pre-multiplying applies this turn after the current orientation.
    local.SetEuler(-pitchStep_, -yawStep_, 0);
    OrientationQuaternion.PreMultiply(local);
    if (view_)
        view_->Stale();
    if (drawing())
        swap();
}

void TSphere::SetRotate(bool rotate)
{
    // The timer starts or stops only when the state changes.
    if (rotate != rotate_) {
        rotate_ = rotate;
        if (rotate)
            SpinTimer->start();
        else
            SpinTimer->stop();
    }
    // orientation_ 1 and 2 turn by pitch, 3 by yaw, and anything else by negative yaw.
    switch (orientation_) {
    case 1: pitchStep_ = static_cast<float>(speed_); yawStep_ = 0; break;
    case 2: pitchStep_ = -static_cast<float>(speed_); yawStep_ = 0; break;
    case 3: pitchStep_ = 0; yawStep_ = static_cast<float>(speed_); break;
    default: pitchStep_ = 0; yawStep_ = -static_cast<float>(speed_); break;
    }
    // Every call turns one step, so each 50 ms tick turns speed_ degrees: at speed 1, that is 20
    // degrees a second.
    QuatRotate();
}

void TSphere::aTimerOnTimer()
{
    if (drawing())
        SetRotate(true);
}

void TSphere::RotateToFront()
{
    const int R = GetRValue(currentColour_), G = GetGValue(currentColour_), B = GetBValue(currentColour_);
    // 1000 exceeds any RGB distance (at most about 441), so the first texel always sets best; ties
    // keep the earlier texel.
    int best = 1000, u = 0, v = 0;
    for (int i = 0; i < texelSide; ++i)
        for (int j = 0; j < texelSide; ++j) {
            const std::uint8_t* texel = &TexelBuffer[static_cast<std::size_t>(i * texelSide + j) * 4];
            const int dR = R - texel[0], dG = G - texel[1], dB = B - texel[2];
            const int distance = static_cast<int>(std::sqrt(static_cast<double>(dR * dR + dG * dG + dB * dB)));
            if (distance < best) {
                best = distance;
                u = i;
                v = j;
            }
        }
    // Texels of the first and last row and column are placed a little inside.
    auto inside = [](int texel) { return texel == 0 ? 0.0001f : texel == 255 ? 249.99f : static_cast<float>(texel); };
    const float fu = inside(u), fv = inside(v);
    const float k = 0.017453292f;
    // Turns the texel indices into two angles in degrees: u = 128 gives theta ≈ 89.85 and v = 64
    // gives phi ≈ 90.1.
    const float theta = fu * 179 / 255, phi = fv * 359 / 255;
    float X = static_cast<float>(std::fabs(std::sin(static_cast<double>(theta * k)) * std::sin(static_cast<double>(phi * k))));
    float Y = static_cast<float>(std::fabs(std::sin(static_cast<double>(theta * k)) * std::cos(static_cast<double>(phi * k))));
    float Z = static_cast<float>(std::fabs(std::cos(static_cast<double>(theta * k))));
    // ModiXYZ: the signs of the texel's octant.
    if (fu < 128)
        Z = -Z;
    if (fv > 63 && fv < 192)
        Y = -Y;
    if (fv < 128)
        X = -X;
    double a = std::asin(X) / k;
    const double b = std::atan(Y / Z) / k;
    // ModiDh: the turn about y by the signs of X and Z.
    if (Z < 0)
        a = 180 - a;
    else if (X < 0)
        a = a + 360;
    // Only the steps are set; SetToFront applies them through QuatRotate.
    pitchStep_ = static_cast<float>(-b);
    yawStep_ = static_cast<float>(a);
}

void TSphere::SetToFront(bool)
{
    // Starts from the identity, so the steps act on a fresh orientation.
    OrientationQuaternion.SetIdentity();
    SpinTimer->stop();
    RotateToFront();
    QuatRotate();
    // Marks the centre without sampling its colour.
    SetCurrPos(ClientWidth() / 2, ClientHeight() / 2);
}

void TSphere::SetCurrPos(int x, int y)
{
    pickPosition_ = {x, y};
    swap();
    drawMarker(*pickPosition_);
}

void TSphere::pick(int x, int y)
{
    pickPosition_ = {x, y};
    swap();
    // The frame has the device's resolution: its pixel under the pointer, a neighbour of
    // the position times the scale at a fractional one.
    const QImage frame = RenderedFrame();
    const QPoint at = PointerDevicePixel();
    // A point outside the frame leaves currentColour_ as it was.
    if (frame.valid(at))
        currentColour_ = QRgbToColor(frame.pixel(at));
    drawMarker(*pickPosition_);
}

void TSphere::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    buttonDown_ = true;
    rightDrag_ = button == TMouseButton::mbRight;
    // Presses outside the ellipse neither pick nor stop the spin; right presses inside pick as
    // well.
    if (pickRegion_.Contains(x, y) && drawing()) {
        SpinTimer->stop();
        pick(x, y);
        // Only left presses report the pick.
        if (button == TMouseButton::mbLeft && OnChange)
            OnChange(this);
    }
    if (drawing())
        dragOrigin_ = {x, y};
    TCustomControl::MouseDown(button, shift, x, y);
}

void TSphere::MouseMove(TShiftState shift, int x, int y)
{
    if (buttonDown_ && rightDrag_ && drawing()) {
        dragging_ = true;
        setCursor(Qt::PointingHandCursor);
        // Each move turns by the distance from the press point, not from the last move, so steps
        // grow as the pointer moves away.
        pitchStep_ = static_cast<float>(std::trunc((dragOrigin_.Y - y) * dragDegreesPerPixel));
        yawStep_ = static_cast<float>(std::trunc((dragOrigin_.X - x) * dragDegreesPerPixel));
        QuatRotate();
    } else if (buttonDown_ && pickRegion_.Contains(x, y) && drawing()) {
        pick(x, y);
        if (OnChange)
            OnChange(this);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TSphere::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    buttonDown_ = false;
    unsetCursor();
    // Only left releases end a change.
    if (button == TMouseButton::mbLeft && drawing() && OnEndChange)
        OnEndChange(this);
    dragging_ = false;
    TCustomControl::MouseUp(button, shift, x, y);
}
