#include "shell/gtk/hotkeys.hpp"

#include <gdk/gdk.h>
#include <keybinder.h>

#include <map>

namespace shell::gtk {
namespace {

struct Binding {
    std::function<void()> on_press;
};

void on_key(const char* /*keystring*/, void* data) {
    auto* binding = static_cast<Binding*>(data);
    if (binding->on_press) binding->on_press();
}

// Whether the keyboard has a key that produces the keysym at all (F24 has none on most).
bool has_key_code(const std::string& keysym) {
    const guint keyval = gdk_keyval_from_name(keysym.c_str());
    if (keyval == GDK_KEY_VoidSymbol || keyval == 0) return false;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    const bool found =
        keymap && gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count) && count > 0;
    g_free(keys);
    return found;
}

class KeybinderGrabber final : public KeyGrabber {
  public:
    KeybinderGrabber() {
        keybinder_init();
        // Raw matching: the grab's modifiers are compared as given, so Shift+letter
        // combinations fire instead of being translated to the capital letter.
        keybinder_set_use_cooked_accelerators(FALSE);
    }
    ~KeybinderGrabber() override {
        for (auto& [keystring, binding] : m_bound) keybinder_unbind(keystring.c_str(), &on_key);
    }

    std::optional<Refusal> grab(const Accelerator& accelerator,
                                std::function<void()> on_press) override {
        if (!has_key_code(accelerator.keysym)) return Refusal::NoKeyCode;
        const std::string keystring = accelerator.gtk_accelerator();
        auto* binding = new Binding{std::move(on_press)};
        // keybinder owns the binding from here and frees it when it is unbound.
        if (!keybinder_bind_full(keystring.c_str(), &on_key, binding,
                                 [](gpointer data) { delete static_cast<Binding*>(data); })) {
            // Held by another X client. Whether keybinder released the binding then is not
            // promised, so it is left to keybinder: at worst a few bytes stay behind.
            return Refusal::Taken;
        }
        m_bound[keystring] = binding;
        return std::nullopt;
    }

    void ungrab(const Accelerator& accelerator) override {
        const std::string keystring = accelerator.gtk_accelerator();
        if (m_bound.erase(keystring)) keybinder_unbind(keystring.c_str(), &on_key);
    }

  private:
    std::map<std::string, Binding*> m_bound;
};

}  // namespace

std::unique_ptr<KeyGrabber> make_keybinder_grabber() {
    return std::make_unique<KeybinderGrabber>();
}

}  // namespace shell::gtk
