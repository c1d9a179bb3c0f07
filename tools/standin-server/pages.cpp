// The few web pages the app opens in the browser: home, device verification, firm settings.
#include "api_util.h"
#include "seed.h"

namespace standin {
namespace {

// Wraps content in the shared HTML frame. The title is escaped here for both places it appears, so
// callers pass it as plain text. The content goes in as it stands, so callers must escape each
// stored or submitted value before adding it.
Response page(int status, const std::string& title, const std::string& content) {
    Response res;
    res.status = status;
    res.contentType = "text/html; charset=utf-8";
    res.body = "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
               html_escape(title) +
               "</title><style>body{font-family:sans-serif;max-width:36em;margin:3em auto;padding:0 1em;"
               "color:#222}code{font-size:1.6em;letter-spacing:.1em}button{font-size:1em;margin-right:.5em;"
               "padding:.4em 1.2em}</style></head><body>\n<h1>" +
               html_escape(title) + "</h1>\n" + content + "\n</body></html>\n";
    return res;
}

// Lists the firms by name, each linked to the path that firm_settings() answers, for example
// /northwind/settings. Without firms the list is empty and the page is still a 200.
Response home(Context& ctx) {
    std::string links;
    auto rows = ctx.db.query("SELECT slug, name FROM firms ORDER BY name");
    while (rows.step())
        links += "<li><a href=\"/" + html_escape(rows.text(0)) + "/settings\">" + html_escape(rows.text(1)) +
                 "</a></li>";
    return page(200, "Wisp", "<p>This is the local stand-in for the Wisp server.</p><ul>" + links + "</ul>");
}

// Picks one of two forms. An empty code gives a GET form that leads back to /device with the typed
// code; otherwise the code is shown for comparison and carried in a hidden field of a POST form,
// where the pressed button supplies the action.
std::string device_form(const std::string& code) {
    if (code.empty())
        return "<form method=\"get\" action=\"/device\"><p><label>Code <input name=\"code\" "
               "autofocus></label> "
               "<button>Continue</button></p></form>";
    return "<p>Check that this code matches the one shown in Wisp:</p><p><code>" + html_escape(code) +
           "</code></p><form method=\"post\" action=\"/device\"><input type=\"hidden\" name=\"code\" "
           "value=\"" +
           html_escape(code) +
           "\"><button name=\"action\" value=\"approve\">Approve</button>"
           "<button name=\"action\" value=\"deny\">Deny</button></form>";
}

Response device_page(Context& ctx) {
    return page(200, "Sign in to Wisp", device_form(normalize_user_code(ctx.req.param("code"))));
}

// Handles the Approve and Deny buttons. The action is checked before anything is looked up or
// changed, and a wrong one shows the form again with the submitted code; if the code is missing
// too, that is the form for typing one.
Response device_decide(Context& ctx) {
    // The page is a plain form; refuse posts that another site's page makes on the user's behalf.
    std::string origin = ctx.req.header("origin");
    if (!origin.empty() && origin != "null" && origin != ctx.app.base_url())
        return page(403, "Sign in to Wisp", "<p>This request came from another site and was refused.</p>");
    auto form = parse_query(ctx.req.body);
    // A missing field and an empty one both come out as an empty string.
    auto value = [&](const char* key) {
        auto it = form.find(key);
        return it == form.end() ? std::string() : it->second;
    };
    const std::string action = value("action");
    if (action != "approve" && action != "deny")
        return page(400, "Sign in to Wisp", "<p>Choose Approve or Deny.</p>" + device_form(value("code")));
    // The decision is made in the name of the primary seeded user, as these pages have no sign-in
    // of their own. Without that row, for instance after wipe(), the answer is 409.
    auto user = user_by_handle(ctx.db, kPrimaryHandle);
    if (!user)
        return page(409, "Sign in to Wisp", "<p>Nobody is signed in on the web.</p>");
    auto decided = decide_device(ctx.db, value("code"), action, user->id);
    if (!decided)
        return page(400, "Sign in to Wisp", "<p>" + html_escape(decided.error()) + "</p>");
    return page(200, "Sign in to Wisp",
                action == "approve" ? "<p>Device approved. You can go back to Wisp now.</p>"
                                    : "<p>Sign-in denied. The device was not signed in.</p>");
}

// Answers 404 for an unknown slug. The Connections section appears only for tab=connections; any
// other tab value, or none, shows just the two links.
Response firm_settings(Context& ctx) {
    auto firm = firm_by_slug(ctx.db, ctx.params.at(0));
    if (!firm)
        return page(404, "Not found", "<p>There is no firm with that address.</p>");
    auto user = user_by_handle(ctx.db, kPrimaryHandle);
    std::string connections;
    if (ctx.req.param("tab") == "connections") {
        // A missing primary user counts as not connected.
        bool connected = user && user->githubConnected;
        connections = std::string("<h2>Connections</h2><p>GitHub: ") +
                      (connected ? "connected." : "not connected.") + "</p>";
    }
    return page(200, firm->name + " settings",
                "<p><a href=\"?tab=general\">General</a> · <a href=\"?tab=connections\">Connections</a></p>" +
                    connections);
}

} // namespace

// Appends to the routes already in the list. The :slug segment is what firm_settings() reads as
// ctx.params.at(0).
void add_page_routes(std::vector<Route>& routes) {
    routes.insert(routes.end(), {
                                    {"GET", "/", false, home},
                                    {"GET", "/device", false, device_page},
                                    {"POST", "/device", false, device_decide},
                                    {"GET", "/:slug/settings", false, firm_settings},
                                });
}

} // namespace standin
