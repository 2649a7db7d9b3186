#include "screen_grab.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <optional>

#include "pixels.hpp"

namespace screencapture {

namespace {

// A shared-memory grab; nothing when the extension is missing or refuses (a remote display,
// a container without System V shared memory).
std::optional<Image> grab_shared(Connection& c, const Rect& area) {
    Display* d = c.display();
    if (!XShmQueryExtension(d)) return std::nullopt;
    XShmSegmentInfo info{};
    XImagePtr image(XShmCreateImage(d, c.visual(), static_cast<unsigned>(c.depth()), ZPixmap,
                                    nullptr, &info, static_cast<unsigned>(area.width),
                                    static_cast<unsigned>(area.height)));
    if (!image) return std::nullopt;
    info.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * area.height,
                        IPC_CREAT | 0600);
    if (info.shmid < 0) return std::nullopt;
    info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    info.readOnly = False;
    std::optional<Image> out;
    if (info.shmaddr != reinterpret_cast<char*>(-1)) {
        bool attached = !c.refused([&] { XShmAttach(d, &info); });
        if (attached) {
            // Marked for removal at once: the segment goes away with the last detach, even if
            // the program is killed.
            shmctl(info.shmid, IPC_RMID, nullptr);
            bool got = false;
            bool refused = c.refused(
                [&] { got = XShmGetImage(d, c.root(), image.get(), area.x, area.y, AllPlanes); });
            if (got && !refused) out = to_rgb(*image);
            XShmDetach(d, &info);
            XSync(d, False);
        }
        shmdt(info.shmaddr);
    }
    shmctl(info.shmid, IPC_RMID, nullptr);
    image->data = nullptr;  // not malloc'ed: XDestroyImage must not free it
    return out;
}

Image grab_plain(Connection& c, const Rect& area) {
    XImagePtr image;
    c.refused([&] {
        image.reset(XGetImage(c.display(), c.root(), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap));
    });
    if (!image) throw Failure("the display refused to give the screen's content");
    return to_rgb(*image);
}

}  // namespace

Image grab_screen(Connection& connection, const Rect& area) {
    std::optional<Image> shared = grab_shared(connection, area);
    Image out = shared ? std::move(*shared) : grab_plain(connection, area);
    std::vector<Rect> visible;
    for (const Rect& m : connection.monitors()) {
        Rect r = intersect(m, area);
        if (!r.empty()) visible.push_back(Rect{r.x - area.x, r.y - area.y, r.width, r.height});
    }
    out.black_outside(visible);
    return out;
}

}  // namespace screencapture
