#include "shell/gtk/tray_pixbuf.hpp"

#include <cstring>

#include "shell/core/log.hpp"

namespace shell::gtk {

GObjectRef<GdkPixbuf> make_pixbuf(const TrayImage& image) {
    if (image.is_png()) {
        GObjectRef<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
        GError* error = nullptr;
        if (!loader ||
            !gdk_pixbuf_loader_write(loader.get(), image.png.data(), image.png.size(), &error) ||
            !gdk_pixbuf_loader_close(loader.get(), &error)) {
            log::error("shell::tray", std::string("cannot decode a tray picture: ") +
                                          (error ? error->message : "no PNG loader"));
            if (error) g_error_free(error);
            return nullptr;
        }
        GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
        return GObjectRef<GdkPixbuf>(pixbuf ? GDK_PIXBUF(g_object_ref(pixbuf)) : nullptr);
    }
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return nullptr;
    GObjectRef<GdkPixbuf> pixbuf(
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height));
    if (!pixbuf) return nullptr;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(pixels + static_cast<std::size_t>(y) * stride,
                    image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4,
                    static_cast<std::size_t>(image.width) * 4);
    return pixbuf;
}

}  // namespace shell::gtk
