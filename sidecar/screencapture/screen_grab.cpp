#include "screen_grab.hpp"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace screencapture {

ScreenPixels::ScreenPixels(Connection& c, const Rect& area) : m_connection(c), m_area(area) {
    if (!grab_shared()) grab_plain();
}

ScreenPixels::~ScreenPixels() {
    if (in_segment()) m_image->data = nullptr;
    if (m_shared) {
        XShmDetach(m_connection.display(), &m_shm);
        XSync(m_connection.display(), False);
        shmdt(m_shm.shmaddr);
    }
}

// Shared memory fails on a remote display or in a container without System V shared memory;
// the plain road then works.
bool ScreenPixels::grab_shared() {
    Connection& c = m_connection;
    Display* d = c.display();
    if (!XShmQueryExtension(d)) return false;
    XImagePtr image(XShmCreateImage(d, c.visual(), static_cast<unsigned>(c.depth()), ZPixmap,
                                    nullptr, &m_shm, static_cast<unsigned>(m_area.width),
                                    static_cast<unsigned>(m_area.height)));
    if (!image) return false;
    m_shm_size = static_cast<std::size_t>(image->bytes_per_line) * m_area.height;
    m_shm.shmid = shmget(IPC_PRIVATE, m_shm_size, IPC_CREAT | 0600);
    if (m_shm.shmid < 0) return false;
    m_shm.shmaddr = image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
    m_shm.readOnly = False;
    // Marked for removal at once: the segment goes away with the last detach, even if the
    // program is killed.
    bool attached =
        m_shm.shmaddr != reinterpret_cast<char*>(-1) && !c.refused([&] { XShmAttach(d, &m_shm); });
    shmctl(m_shm.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (m_shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(m_shm.shmaddr);
        image->data = nullptr;
        return false;
    }
    bool got = false;
    bool refused = c.refused(
        [&] { got = XShmGetImage(d, c.root(), image.get(), m_area.x, m_area.y, AllPlanes); });
    if (!got || refused) {
        XShmDetach(d, &m_shm);
        XSync(d, False);
        shmdt(m_shm.shmaddr);
        image->data = nullptr;
        return false;
    }
    m_image = std::move(image);
    m_shared = true;
    return true;
}

void ScreenPixels::grab_plain() {
    Connection& c = m_connection;
    c.refused([&] {
        m_image.reset(XGetImage(c.display(), c.root(), m_area.x, m_area.y,
                                static_cast<unsigned>(m_area.width),
                                static_cast<unsigned>(m_area.height), AllPlanes, ZPixmap));
    });
    if (!m_image) throw Failure("the display refused to give the screen's content");
}

void ScreenPixels::black_outside_monitors() {
    std::vector<Rect> visible;
    for (const Rect& m : m_connection.monitors()) {
        Rect r = intersect(m, m_area);
        if (r == m_area) return;  // the usual case: one monitor shows all of it
        if (!r.empty()) visible.push_back(Rect{r.x - m_area.x, r.y - m_area.y, r.width, r.height});
    }
    blacken_outside(*m_image, visible);
}

void ScreenPixels::halve() {
    halve_channels(*m_image);
}

void ScreenPixels::put(Drawable target, GC gc) {
    Display* d = m_connection.display();
    auto w = static_cast<unsigned>(m_area.width), h = static_cast<unsigned>(m_area.height);
    if (in_segment())
        XShmPutImage(d, target, gc, m_image.get(), 0, 0, 0, 0, w, h, False);
    else
        XPutImage(d, target, gc, m_image.get(), 0, 0, 0, 0, w, h);
    // The shared buffer may be changed next: the server must have read it.
    XSync(d, False);
}

namespace {

// A pixmap has no visual, so a reply about one names no colour masks: ours are the screen's.
void with_screen_masks(XImage& image, Connection& c) {
    image.red_mask = c.visual()->red_mask;
    image.green_mask = c.visual()->green_mask;
    image.blue_mask = c.visual()->blue_mask;
}

}  // namespace

void ScreenPixels::read_back(Drawable source, const Rect& area) {
    if (m_shared && read_back_shared(source, area)) return;
    Connection& c = m_connection;
    XImagePtr image;
    c.refused([&] {
        image.reset(XGetImage(c.display(), source, area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap));
    });
    if (!image) throw Failure("cannot read back the frozen picture");
    with_screen_masks(*image, c);
    if (in_segment()) m_image->data = nullptr;
    m_image = std::move(image);
    m_area = area;
}

// The segment already holds a picture of the whole first grab, so any part of it fits; its
// pages are mapped, and the server writes them straight.
bool ScreenPixels::read_back_shared(Drawable source, const Rect& area) {
    Connection& c = m_connection;
    Display* d = c.display();
    XImagePtr image(XShmCreateImage(d, c.visual(), static_cast<unsigned>(c.depth()), ZPixmap,
                                    m_shm.shmaddr, &m_shm, static_cast<unsigned>(area.width),
                                    static_cast<unsigned>(area.height)));
    if (!image) return false;
    bool got = false;
    if (static_cast<std::size_t>(image->bytes_per_line) * area.height <= m_shm_size &&
        !c.refused(
            [&] { got = XShmGetImage(d, source, image.get(), area.x, area.y, AllPlanes); }) &&
        got) {
        with_screen_masks(*image, c);
        m_image->data = nullptr;  // the old header's pixels were the same segment
        m_image = std::move(image);
        m_area = area;
        return true;
    }
    image->data = nullptr;
    return false;
}

}  // namespace screencapture
