// Holds a key combination on the root window, as another application would, until its standard
// input closes. Usage: shortcut_grabber MODIFIER_MASK KEYSYM (numbers, e.g. 8 0x20 for Alt+Space).
// Prints "grabbed" once it holds the combination; exits 3 when the X server refuses the grab.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: shortcut_grabber MODIFIER_MASK KEYSYM\n");
        return 2;
    }
    const auto mods = static_cast<std::uint16_t>(std::strtoul(argv[1], nullptr, 0));
    const auto sym = static_cast<xcb_keysym_t>(std::strtoul(argv[2], nullptr, 0));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "shortcut_grabber: cannot connect to the X server\n");
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym);
    if (!codes || codes[0] == XCB_NO_SYMBOL) {
        std::fprintf(stderr, "shortcut_grabber: no key for keysym %s\n", argv[2]);
        return 2;
    }
    auto cookie = xcb_grab_key_checked(c, 1, root, mods, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
        std::printf("refused %d\n", error->error_code);
        std::fflush(stdout);
        std::free(error);
        return 3;
    }
    std::printf("grabbed\n");
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    std::free(codes);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(c);
    return 0;
}
