#pragma once
// Tray pictures as GTK wants them, and the owning handle that releases them.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib-object.h>

#include <memory>

#include "shell/core/tray_image.hpp"

namespace shell::gtk {

struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectRef = std::unique_ptr<T, GObjectUnref>;

// A pixbuf of the picture; null (and a logged line) when PNG bytes do not decode.
GObjectRef<GdkPixbuf> make_pixbuf(const TrayImage& image);

}  // namespace shell::gtk
