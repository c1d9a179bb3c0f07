/*
 * Turns the argument list into an Options value in one pass from left to right. The first bad
 * argument ends the pass with an error; a repeated option overwrites its earlier value.
 */
#include "options.h"

#include <charconv>

namespace standin {
namespace {

// The end pointer must reach the end of the text, so "80x" fails although 80 was read. Empty text
// and int overflow fail through ec, and "-1" parses but falls below a min of 0. Both bounds are
// allowed.
wisp::Result<int> number(const std::string& option, const std::string& text, int min, int max) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return wisp::fail(option + " needs a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max) + ".");
    return value;
}

} // namespace

wisp::Result<Options> parse_options(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i onto the value, so the loop skips it next time. arg is still bound to the
        // option's own name, which the error texts use. The next argument is taken even when it
        // starts with dashes.
        auto value = [&]() -> wisp::Result<std::string> {
            if (i + 1 >= args.size())
                return wisp::fail(arg + " needs a value.");
            return args[++i];
        };
        if (arg == "--admin") {
            options.admin = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so "--help --bogus" still answers an error.
            options.help = true;
        } else if (arg == "--port" || arg == "--device-expiry" || arg == "--device-interval") {
            auto text = value();
            if (!text)
                return text.take_error();
            auto n = arg == "--port" ? number(arg, *text, 0, 65535) : number(arg, *text, 0, 86400);
            if (!n)
                return n.take_error();
            (arg == "--port"            ? options.port
             : arg == "--device-expiry" ? options.deviceExpirySeconds
                                        : options.deviceIntervalSeconds) = *n;
        } else if (arg == "--data") {
            auto text = value();
            if (!text)
                return text.take_error();
            if (text->empty())
                return wisp::fail("--data needs a file name.");
            options.data = *text;
        } else {
            return wisp::fail("Unknown option " + arg + ".");
        }
    }
    return options;
}

} // namespace standin
