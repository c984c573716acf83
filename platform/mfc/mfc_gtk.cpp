// The GTK 3 view: mirrors a dialog of the model onto a window of fixed
// layout and feeds the model the desktop's key, mouse and activation events.
// GTK's own behaviour of the widgets (typing, paste, drag and drop, input
// methods, context menus, clicks) never runs: an input-only layer above the
// widgets takes every mouse event and the window takes every key.
#include "mfc_model.h"

#include "charset.h"
#include "mfc_script.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#ifdef PF_HAVE_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

#include <string>
#include <vector>

namespace pfmfc {

namespace {

// Per-dialog view data, attached to the top-level window under "pf-dialog". The destroy notify set
// in Created frees it together with that window.
struct DialogView {
    // The dialog's top-level GTK window, which is also the dialog's view pointer.
    GtkWidget* window = nullptr;
    // The GtkFixed that places each control at its pixel rect.
    GtkWidget* fixed = nullptr;
};

// What an HICON from LoadIconView points at. IconChanged reads the pixbuf back by casting the
// handle.
struct ViewIcon {
    GdkPixbuf* pixbuf;
};

// The model keeps each window's GTK widget in its opaque view pointer. It is null before Created
// and after Destroyed, and the Apply functions test for that.
GtkWidget* WidgetOf(Window* w) { return static_cast<GtkWidget*>(w->view); }

// Reads the DialogView that Created attached to the dialog's top-level window.
DialogView* DialogViewOf(Window* dlg) {
    return static_cast<DialogView*>(g_object_get_data(G_OBJECT(WidgetOf(dlg)), "pf-dialog"));
}

// The model holds texts in CP932, while GTK wants UTF-8, so every text goes through here before it
// reaches a widget.
std::string Utf8(const std::string& sjis) { return Cp932ToUtf8(sjis); }

// PC scan code (set 1) and extended flag of a Linux input key code.
bool ScanOf(unsigned evdev, unsigned* scan, bool* extended) {
    *extended = false;
    // Evdev codes 1 to 88 are taken as the set-1 scan code itself; for example, evdev 30 gives
    // scan 0x1E. Of these, only 69 gets the extended flag.
    if (evdev >= 1 && evdev <= 88) {
        *scan = evdev;
        if (evdev == 69) *extended = true;  // Num Lock
        return true;
    }
    // Keys outside that range are looked up here by evdev code. A code that is not listed has no
    // scan code, ScanOf returns false, and callers drop the key.
    static const struct { unsigned evdev, scan; bool ext; } table[] = {
        {96, 0x1C, true},  {97, 0x1D, true},  {98, 0x35, true},  {99, 0x37, true},
        {100, 0x38, true}, {102, 0x47, true}, {103, 0x48, true}, {104, 0x49, true},
        {105, 0x4B, true}, {106, 0x4D, true}, {107, 0x4F, true}, {108, 0x50, true},
        {109, 0x51, true}, {110, 0x52, true}, {111, 0x53, true}, {119, 0x45, false},
        {125, 0x5B, true}, {126, 0x5C, true}, {127, 0x5D, true}, {89, 0x73, false},
        {124, 0x7D, false}, {92, 0x79, false}, {94, 0x7B, false}, {93, 0x70, false},
    };
    for (const auto& t : table) {
        if (t.evdev == evdev) {
            *scan = t.scan;
            *extended = t.ext;
            return true;
        }
    }
    return false;
}

// Fallback for keys the layout gives no letter or digit. Keypad digits and F-keys map by offset:
// GDK_KEY_KP_7 gives VK_NUMPAD0 + 7, and GDK_KEY_F3 gives VK_F1 + 2. Left and right variants share
// one code. An unknown keyval gives 0, which callers treat as no key.
UINT VkOfKeyval(guint keyval) {
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + (keyval - GDK_KEY_KP_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return VK_F1 + (keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_BackSpace: return VK_BACK;
    // Shift+Tab arrives as ISO_Left_Tab and still maps to VK_TAB; DialogKey reads Shift from the
    // held keys to go backward.
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: case GDK_KEY_KP_Tab: return VK_TAB;
    case GDK_KEY_KP_Begin: case GDK_KEY_Clear: return VK_CLEAR;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R:
    // AltGr and the Meta keys count as Alt too.
    case GDK_KEY_ISO_Level3_Shift: return VK_MENU;
    case GDK_KEY_Pause: return 0x13;
    case GDK_KEY_Caps_Lock: return 0x14;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space: case GDK_KEY_KP_Space: return VK_SPACE;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: return 0x21;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: return 0x22;
    case GDK_KEY_End: case GDK_KEY_KP_End: return 0x23;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: return 0x24;
    case GDK_KEY_Left: case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_Print: return 0x2C;
    case GDK_KEY_Insert: case GDK_KEY_KP_Insert: return 0x2D;
    case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return 0x2E;
    case GDK_KEY_Super_L: return 0x5B;
    case GDK_KEY_Super_R: return 0x5C;
    case GDK_KEY_Menu: return 0x5D;
    case GDK_KEY_KP_Multiply: return 0x6A;
    case GDK_KEY_KP_Add: return 0x6B;
    case GDK_KEY_KP_Subtract: return 0x6D;
    case GDK_KEY_KP_Decimal: return 0x6E;
    case GDK_KEY_KP_Divide: return 0x6F;
    case GDK_KEY_Num_Lock: return 0x90;
    case GDK_KEY_Scroll_Lock: return 0x91;
    // Punctuation is matched on its unshifted symbol, which VkOfKeycode looks up before calling
    // here.
    case GDK_KEY_semicolon: return 0xBA;
    case GDK_KEY_equal: return 0xBB;
    case GDK_KEY_comma: return 0xBC;
    case GDK_KEY_minus: return 0xBD;
    case GDK_KEY_period: return 0xBE;
    case GDK_KEY_slash: return 0xBF;
    case GDK_KEY_grave: return 0xC0;
    case GDK_KEY_bracketleft: return 0xDB;
    case GDK_KEY_backslash: return 0xDC;
    case GDK_KEY_bracketright: return 0xDD;
    case GDK_KEY_apostrophe: return 0xDE;
    default: return 0;
    }
}

// The letter or digit a key gives unshifted (a digit on its shifted level
// counts too, as on layouts whose digit row types symbols).
char AlnumOfKeycode(GdkKeymap* keymap, guint keycode) {
    GdkKeymapKey* keys = nullptr;
    guint* keyvals = nullptr;
    gint n = 0;
    char c = 0;
    // When GDK has no entries for the key code, nothing is allocated and the key gets 0, meaning
    // no letter or digit.
    if (gdk_keymap_get_entries_for_keycode(keymap, keycode, &keys, &keyvals, &n)) {
        guint level0 = 0, level1 = 0;
        for (gint i = 0; i < n; ++i) {
            // Only the first group is read. Level 0 is the unshifted keyval and level 1 the
            // shifted one.
            if (keys[i].group != 0) continue;
            if (keys[i].level == 0) level0 = keyvals[i];
            if (keys[i].level == 1) level1 = keyvals[i];
        }
        // Letters are stored as capitals, like the built-in layout table, so a key typing 'q'
        // unshifted yields 'Q'.
        if (level0 >= 'a' && level0 <= 'z') c = (char)(level0 - 'a' + 'A');
        else if (level0 >= 'A' && level0 <= 'Z') c = (char)level0;
        else if (level0 >= '0' && level0 <= '9') c = (char)level0;
        else if (level1 >= '0' && level1 <= '9') c = (char)level1;
        g_free(keys);
        g_free(keyvals);
    }
    return c;
}

// Fills the key-name layout table from the desktop keymap. X key codes are evdev codes plus 8, so
// each code from 9 to 255 is turned into a scan code. That scan's entry is overwritten with the
// letter or digit the key types, or with 0 if it types neither.
void LoadLayout() {
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    // Without a keymap, the built-in QWERTY entries stay.
    if (!keymap) return;
    for (guint keycode = 9; keycode < 256; ++keycode) {
        unsigned scan = 0;
        bool ext = false;
        if (!ScanOf(keycode - 8, &scan, &ext)) continue;
        LayoutSetAlnum(scan, ext, AlnumOfKeycode(keymap, keycode));
    }
}

// The virtual key of an X key code; `keyval` is what the event typed.
UINT VkOfKeycode(guint keycode, guint keyval) {
    unsigned scan = 0;
    bool ext = false;
    // X codes below 8 become evdev 0, which ScanOf rejects, so those keys give 0.
    if (!ScanOf(keycode >= 8 ? keycode - 8u : 0u, &scan, &ext)) return 0;
    // A key with a layout letter or digit uses that character as its virtual key whatever Shift
    // does; for example, the key typing 'a' gives 'A'. This keeps virtual keys in step with
    // GetKeyNameTextA's names.
    UINT vk = (UINT)(unsigned char)LayoutAlnum(scan, ext);
    if (vk) return vk;
    // Keypad keys follow Num Lock (the event's keyval); other keys are
    // named by their unshifted symbol.
    if (keyval < GDK_KEY_KP_Space || keyval > GDK_KEY_KP_9) {
        guint unshifted = 0;
        // With no modifiers and group 0, GDK reports the unshifted keyval. If the translation
        // fails, the event's own keyval is used.
        if (gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()), keycode,
                                                (GdkModifierType)0, 0, &unshifted, nullptr, nullptr, nullptr))
            keyval = unshifted;
    }
    return VkOfKeyval(keyval);
}

// Serves both presses and releases. Returning TRUE for every event stops GTK's default key
// handling on the window, so entries never see typing. Keys without a scan code or a virtual key
// are dropped.
gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer) {
    unsigned scan = 0;
    bool ext = false;
    if (!ScanOf(e->hardware_keycode >= 8 ? e->hardware_keycode - 8u : 0u, &scan, &ext)) return TRUE;
    UINT vk = VkOfKeycode(e->hardware_keycode, e->keyval);
    if (vk) InputKey(vk, scan, ext, e->type == GDK_KEY_PRESS);
    return TRUE;
}

// Tells the model which keys are down right now, so that one pressed
// before the dialog came up (on a message box, in another program) does not
// act in it through its repeats.
void NoteKeysAlreadyDown() {
#ifdef PF_HAVE_X11
    GdkDisplay* display = gdk_display_get_default();
    // Only X11 can report the whole keyboard state here; on other backends nothing is noted.
    if (!GDK_IS_X11_DISPLAY(display)) return;
    // XQueryKeymap fills 32 bytes, one bit per X key code: bit (code % 8) of byte (code / 8). For
    // example, code 36 is bit 4 of byte 4.
    char bits[32];
    XQueryKeymap(GDK_DISPLAY_XDISPLAY(display), bits);
    std::vector<KeyDown> down;
    for (guint keycode = 8; keycode < 256; ++keycode) {
        if (!(bits[keycode / 8] & (1 << (keycode % 8)))) continue;
        unsigned scan = 0;
        bool ext = false;
        if (!ScanOf(keycode - 8, &scan, &ext)) continue;
        // keyval 0 makes VkOfKeycode use the unshifted keyval for keys without a layout letter or
        // digit.
        down.push_back({VkOfKeycode(keycode, 0), scan, ext});
    }
    // The model marks these as held before the dialog's time and skips keys it already holds.
    InputKeysAlreadyDown(down);
#endif
}

// Maps GTK's buttons 1, 3 and 2 to the model's 0 = left, 1 = right and 2 = middle. Other buttons,
// and GTK's own double- and triple-press events, are dropped, because the model works out
// double-clicks itself from the press times.
gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer) {
    if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
    int button = e->button == 1 ? 0 : e->button == 3 ? 1 : e->button == 2 ? 2 : -1;
    if (button >= 0) InputButtonAt(button, (int)e->x, (int)e->y, e->type == GDK_BUTTON_PRESS, (DWORD)e->time);
    return TRUE;
}

// Claims scroll events so that no control scrolls or changes through the wheel.
gboolean OnSwallow(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

// Window focus is the dialog's activation. Activation first marks the held keys as early, then the
// X keyboard state adds any others. Returning FALSE leaves GTK its own focus handling.
gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer) {
    InputActivate(true);
    NoteKeysAlreadyDown();
    return FALSE;
}

// Deactivation makes the model forget the held keys and buttons and the capture.
gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer) {
    InputActivate(false);
    return FALSE;
}

// The window manager's close request becomes SC_CLOSE in the model. Returning TRUE keeps GTK from
// destroying the window, so the window goes only through Destroyed.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
    InputClose();
    return TRUE;
}

// Only changes of the iconified bit are passed on. InputIconic also queues a paint.
gboolean OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer) {
    if (e->changed_mask & GDK_WINDOW_STATE_ICONIFIED)
        InputIconic((e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
    return FALSE;
}

// Each draw queues one WM_PAINT, since InputPaint drops duplicates. Returning FALSE lets GTK still
// draw the widgets.
gboolean OnDraw(GtkWidget*, cairo_t*, gpointer) {
    InputPaint();
    return FALSE;
}

// Toggles a CSS class that the stylesheet built in Created refers to.
void SetStyleClass(GtkWidget* widget, const char* name, bool on) {
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    if (on) gtk_style_context_add_class(style, name);
    else gtk_style_context_remove_class(style, name);
}

// Mirrors one window's enabled state, read-only state and default-button state. Created calls it
// for each control, and the model calls it whenever those states change.
void ApplyState(Window* w) {
    GtkWidget* widget = WidgetOf(w);
    if (!widget) return;
    gtk_widget_set_sensitive(widget, w->enabled);
    if (w->kind == KIND_EDIT) {
        bool readOnly = (w->style & ES_READONLY) != 0;
        // A read-only edit also refuses editing inside GTK and picks up the face-colour rule.
        gtk_editable_set_editable(GTK_EDITABLE(widget), !readOnly);
        SetStyleClass(widget, "pf-readonly", readOnly);
    }
    // The low four bits of a button's style are its type. Only BS_DEFPUSHBUTTON gets the accent
    // border, which the model moves as the focus moves.
    if (w->kind == KIND_BUTTON) SetStyleClass(widget, "pf-default", (w->style & 0x0F) == BS_DEFPUSHBUTTON);
}

// Shows the model's text as a title, entry text, label or button label, depending on the window's
// kind.
void ApplyText(Window* w) {
    GtkWidget* widget = WidgetOf(w);
    if (!widget) return;
    std::string text = Utf8(w->text);
    switch (w->kind) {
    case KIND_DIALOG: gtk_window_set_title(GTK_WINDOW(widget), text.c_str()); break;
    case KIND_EDIT: gtk_entry_set_text(GTK_ENTRY(widget), text.c_str()); break;
    case KIND_STATIC: gtk_label_set_text(GTK_LABEL(widget), text.c_str()); break;
    case KIND_BUTTON: gtk_button_set_label(GTK_BUTTON(widget), text.c_str()); break;
    }
}

// Builds the GTK window for a dialog the model has just created; its rects already hold pixels. It
// sets the view pointers that every other function here reads.
void Created(Window* dlg) {
    const AFX_DLGTEMPLATE* t = dlg->dlgTemplate;
    DialogView* dv = new DialogView;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    dv->window = window;
    dlg->view = window;
    // The DialogView is freed together with the window.
    g_object_set_data_full(G_OBJECT(window), "pf-dialog", dv, [](gpointer p) { delete static_cast<DialogView*>(p); });
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_deletable(GTK_WINDOW(window), FALSE);  // no close box: the template has no system menu
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    ApplyText(dlg);

    // Gives every widget the template's font family and point size (a 9-point template gets
    // "font-size: 9pt"). It also removes GTK's minimum sizes and padding, so controls fit the
    // small rects the template gives.
    std::string css = std::string("* { font-family: \"") + FontFamilyFor(t->fontName) + "\"; font-size: " +
                      std::to_string(t->pointSize) + "pt; }"
                      " entry { min-height: 0; padding: 0 2px; }"
                      " button { min-height: 0; min-width: 0; padding: 0; }"
                      // The desktop's colours: the dialog's face, a window's white, a read-only
                      // edit in the face colour, the default button's accent border.
                      " window { background-color: #F0F0F0; }"
                      " entry { background-color: #FFFFFF; background-image: none; }"
                      " entry.pf-readonly { background-color: #F0F0F0; }"
                      " button.pf-default { border-color: #0078D7; box-shadow: inset 0 0 0 1px #0078D7; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    // Added for the whole screen, so the rules apply to every window on that screen.
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen keeps its own reference, so the provider stays in use after this unref.
    g_object_unref(provider);

    // An event box with no window of its own, placed above its child, receives every mouse press,
    // release and scroll over the dialog before any control does. This keeps GTK's click handling
    // out of the controls.
    GtkWidget* events = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(events), FALSE);
    gtk_event_box_set_above_child(GTK_EVENT_BOX(events), TRUE);
    gtk_widget_add_events(events, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK);
    GtkWidget* fixed = gtk_fixed_new();
    dv->fixed = fixed;
    // The dialog's rect starts at 0,0, so right and bottom are its width and height.
    gtk_widget_set_size_request(fixed, dlg->rect.right, dlg->rect.bottom);
    gtk_container_add(GTK_CONTAINER(events), fixed);
    gtk_container_add(GTK_CONTAINER(window), events);

    for (Window* c : dlg->children) {
        GtkWidget* widget = nullptr;
        std::string text = Utf8(c->text);
        switch (c->kind) {
        case KIND_EDIT:
            widget = gtk_entry_new();
            gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
            // One character keeps the entry's natural width from exceeding the size taken from the
            // template.
            gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
            gtk_entry_set_alignment(GTK_ENTRY(widget), (c->style & ES_CENTER) ? 0.5f : 0.0f);
            // Nothing can be dropped into the box.
            gtk_drag_dest_unset(widget);
            break;
        case KIND_BUTTON:
            widget = gtk_button_new_with_label(text.c_str());
            break;
        default:
            widget = gtk_label_new(text.c_str());
            // Static text sits at the top left of its rect.
            gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
            gtk_label_set_yalign(GTK_LABEL(widget), 0.0f);
            break;
        }
        c->view = widget;
        // Statics take no GTK focus, as Focusable excludes them in the model.
        gtk_widget_set_can_focus(widget, c->kind != KIND_STATIC);
        gtk_widget_set_size_request(widget, c->rect.right - c->rect.left, c->rect.bottom - c->rect.top);
        gtk_fixed_put(GTK_FIXED(fixed), widget, c->rect.left, c->rect.top);
        ApplyState(c);
    }

    // Keys and focus are taken at the window itself, so no control ever handles a key.
    gtk_widget_add_events(window, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), nullptr);
    g_signal_connect(window, "key-release-event", G_CALLBACK(OnKey), nullptr);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(OnFocusIn), nullptr);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(OnFocusOut), nullptr);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), nullptr);
    g_signal_connect(window, "window-state-event", G_CALLBACK(OnWindowState), nullptr);
    g_signal_connect(window, "draw", G_CALLBACK(OnDraw), nullptr);
    g_signal_connect(events, "button-press-event", G_CALLBACK(OnButton), nullptr);
    g_signal_connect(events, "button-release-event", G_CALLBACK(OnButton), nullptr);
    g_signal_connect(events, "scroll-event", G_CALLBACK(OnSwallow), nullptr);
    // Shows the controls but not the top-level window; Shown shows that when the dialog runs.
    gtk_widget_show_all(events);
}

// Destroying the top-level destroys its controls and frees the DialogView. The view pointers are
// then cleared so later Apply calls find no widget, and pending GTK events are handled before
// returning.
void Destroyed(Window* dlg) {
    if (GtkWidget* window = WidgetOf(dlg)) gtk_widget_destroy(window);
    dlg->view = nullptr;
    for (Window* c : dlg->children) c->view = nullptr;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// GTK focus follows the model's focus. If the model's focus is null or has no widget, the window's
// focus is cleared.
void FocusChanged(Window* dlg) {
    DialogView* dv = DialogViewOf(dlg);
    if (!dv) return;
    if (dlg->focus && WidgetOf(dlg->focus)) gtk_widget_grab_focus(WidgetOf(dlg->focus));
    else gtk_window_set_focus(GTK_WINDOW(dv->window), nullptr);
}

// Prefers the big icon over the small one. The handle is a ViewIcon from LoadIconView, and a null
// handle clears the icon.
void IconChanged(Window* dlg) {
    HICON icon = dlg->bigIcon ? dlg->bigIcon : dlg->smallIcon;
    ViewIcon* vi = reinterpret_cast<ViewIcon*>(icon);
    gtk_window_set_icon(GTK_WINDOW(WidgetOf(dlg)), vi ? vi->pixbuf : nullptr);
}

// Notes the held keys before the window appears, then shows it and applies the model's focus.
void Shown(Window* dlg) {
    NoteKeysAlreadyDown();
    gtk_widget_show(WidgetOf(dlg));
    FocusChanged(dlg);
}

// One blocking main-loop iteration. RunModal calls it whenever its queue is empty, and the
// handlers above refill the queue.
void Pump() { gtk_main_iteration_do(TRUE); }

// Runs a modal GTK box over the owner's top-level dialog, if that dialog has a window. Only the
// icon bits of type are read; for example, 0x31 has icon bits 0x30 and gets the warning icon. The
// box has a single OK button.
int MessageBoxView(Window* owner, const char* text, const char* caption, UINT type) {
    GtkWindow* parent = nullptr;
    if (Window* top = TopOf(owner))
        if (top->view) parent = GTK_WINDOW(WidgetOf(top));
    GtkMessageType kind = GTK_MESSAGE_OTHER;  // MB_OK alone shows no icon
    switch (type & 0xF0) {
    case 0x10: kind = GTK_MESSAGE_ERROR; break;
    case 0x20: kind = GTK_MESSAGE_QUESTION; break;
    case 0x30: kind = GTK_MESSAGE_WARNING; break;
    case 0x40: kind = GTK_MESSAGE_INFO; break;
    default: break;
    }
    std::string body = Utf8(text ? text : "");
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s", body.c_str());
    gtk_window_set_title(GTK_WINDOW(box), Utf8(caption ? caption : "").c_str());
    gtk_dialog_add_button(GTK_DIALOG(box), "OK", IDOK);
    gtk_dialog_set_default_response(GTK_DIALOG(box), IDOK);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return IDOK;  // the only button; closing the box answers the same
}

// Returns null for a file that cannot be read; the error is discarded.
HICON LoadIconView(const char* path) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path, nullptr);
    if (!pixbuf) return nullptr;
    // Icons live for the whole run, as resources do.
    return reinterpret_cast<HICON>(new ViewIcon{pixbuf});
}

// Positional initialiser: the order must match View's member order. ApplyText fills the slot the
// model calls textChanged, and ApplyState the slot it calls stateChanged.
const View kGtkView = {Created,  Destroyed, ApplyText,       ApplyState,   FocusChanged,
                       IconChanged, Shown,   Pump,            MessageBoxView, LoadIconView};

}  // namespace

// Returns false when there is no display; no view is set then, so the model runs from scripted
// steps.
bool DisplayStart() {
    if (!gtk_init_check(nullptr, nullptr)) return false;
    // Entries keep their selection when focused instead of selecting all text.
    g_object_set(gtk_settings_get_default(), "gtk-entry-select-on-focus", FALSE, nullptr);
    // The layout is loaded before any key can arrive.
    LoadLayout();
    SetView(&kGtkView);
    return true;
}

}  // namespace pfmfc
