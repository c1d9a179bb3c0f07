#!/usr/bin/python3
"""A screen-reader audit of the running app: reaches each screen as a user does (keys and clicks
through xdotool), meets popups as a screen reader does (through focus events), and holds every
screen to the table of expectations beside this file and to the general rules.

  a11y_audit.py TABLE WORKDIR -- WISP [ARG...]

Starts WISP itself, after it listens for focus events, so that the app knows of the listener from
its first moment. The app's stderr goes to WORKDIR/app.err. Prints one line per failure:
  FAIL [screen] object path: what is wrong
and exits 1 when there was any, 2 when the table cannot be read and 3 when the app did not run.
With WISP_A11Y_AUDIT_DUMP=1 it also prints every object of each screen it reads.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa: E402

from atspi_tool import (FocusWatch, action_names, application, center, children_of, end_process,  # noqa: E402
                        name_of, path_of, role_of, states_of)

APP = "Wisp"
QUICK, MAIN = "Quick stage", "Wisp"
# Waits for what must happen for the audit to go on at all (a window shown): generous, since two
# sanitized GUI tests on a loaded machine can be slow. Waits for what is audited are shorter.
REACH_SECONDS = 30
FOCUS_SECONDS = 10
SETTLE_SECONDS = 15

ROLES = {
    "button": {"push button"},
    "check box": {"check box"},
    "text": {"text", "entry"},
    "combo box": {"combo box"},
    "table": {"table"},
    "column header": {"column header", "table column header"},
    "cell": {"table cell", "row header", "table row header"},
    "menu": {"menu", "popup menu"},
    # A choice of a single-selection menu is a radio button (Qt 6.4 sends no "checkable" state).
    "menu item": {"menu item", "check menu item", "radio menu item", "radio button"},
    "heading": {"heading"},
    "dialog": {"dialog"},
    "group": {"panel", "grouping", "section", "landmark"},
    "segment": {"push button", "toggle button", "radio button", "page tab"},
}
# Objects that may take their name from what they hold, as table cells and headers do.
NAMED_BY_CONTENT = {"table cell", "row header", "column header", "table row header",
                    "table column header", "list item", "tree item"}
# Scroll bars are announced by role and position; no toolkit or guideline names them.
UNNAMED_BY_NATURE = {"scroll bar"}
# Tables mark the cells scrolled out of view as not showing, though the keyboard reaches them.
SCROLLING = {"table", "tree table"}
CHOSEN = {
    "segment": {pyatspi.STATE_CHECKED, pyatspi.STATE_PRESSED, pyatspi.STATE_SELECTED},
}


def die(message):
    """A fault of the test itself (the table or a screen without rows), told apart from findings."""
    print(message, file=sys.stderr, flush=True)
    raise SystemExit(2)


def role_matches(family, role):
    return family == "*" or role in ROLES[family]


# ---------------------------------------------------------------------------------------------
# Input and windows, as a user meets them.

def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def x_out(*args):
    return subprocess.run(["xdotool", *args], check=False, capture_output=True, text=True).stdout.strip()


def active(title):
    return (x_out("getactivewindow", "getwindowname") == title and
            x_out("getwindowfocus", "-f", "getwindowname") == title)


def visible(title):
    return bool(x_out("search", "--onlyvisible", "--name", "^%s$" % title))


def until(check, seconds, watch):
    deadline = time.monotonic() + seconds
    while True:
        try:
            if check():
                return True
        except Exception:
            pass
        if time.monotonic() >= deadline:
            return False
        watch.pump(0.05)


def click(node):
    x, y = center(node)
    xdotool("mousemove", str(x), str(y))
    xdotool("click", "1")


def showing(node):
    states = states_of(node)
    return pyatspi.STATE_SHOWING in states and pyatspi.STATE_VISIBLE in states


# ---------------------------------------------------------------------------------------------
# The tree of one screen.

def window(title):
    app = application(APP)
    if app is None:
        return None
    for child in children_of(app):
        if name_of(child) == title and showing(child):
            return child
    return None


def walk(root):
    """Every showing object under root (root included), each read once; inside a table also the
    rows scrolled out of view."""
    try:
        root.clear_cache()
    except Exception:
        pass
    out = []
    stack = [(root, False)]
    while stack and len(out) < 5000:
        node, in_table = stack.pop()
        states = states_of(node)
        if pyatspi.STATE_SHOWING not in states and not in_table:
            continue
        role = role_of(node)
        out.append({"node": node, "role": role, "name": name_of(node), "states": states})
        in_table = in_table or role in SCROLLING
        stack.extend((child, in_table) for child in reversed(children_of(node)))
    return out


def find(root, family, name):
    for item in walk(root):
        if item["name"] == name and role_matches(family, item["role"]):
            return item["node"]
    return None


def wait_find(root_of, family, name, seconds, watch):
    """Waits until the screen (root_of() gives its root) holds that object; None after `seconds`."""
    found = []

    def check():
        root = root_of()
        node = find(root, family, name) if root is not None else None
        if node is not None:
            found.append(node)
        return node is not None

    until(check, seconds, watch)
    return found[0] if found else None


# ---------------------------------------------------------------------------------------------
# The audit.

class Audit:
    def __init__(self, table_path, watch):
        self.watch = watch
        self.expectations = {}
        self.order = []
        with open(table_path, encoding="utf-8") as table:
            for number, line in enumerate(table, 1):
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                cells = [cell.strip() for cell in line.split("|")]
                cells += [""] * (5 - len(cells))
                screen, check, family, name, state = cells[:5]
                if (check not in ("has", "focus", "focus-in", "tab-within") or (family != "*" and family not in ROLES) or
                        state not in ("", "checked", "unchecked") or not name):
                    die("%s:%d: cannot read %r" % (table_path, number, line))
                if screen not in self.expectations:
                    self.expectations[screen] = []
                    self.order.append(screen)
                self.expectations[screen].append(
                    {"check": check, "family": family, "name": name, "state": state})
        self.failures = []
        self.met = 0
        self.audited = set()
        self.started = time.monotonic()

    def begin(self, screen):
        if screen not in self.expectations:
            die("no expectations for the screen %r in the table" % screen)
        print("--- [%s] at %.1f s" % (screen, time.monotonic() - self.started), flush=True)

    def fail(self, screen, where, what):
        self.failures.append((screen, where, what))
        print("FAIL [%s] %s: %s" % (screen, where, what), flush=True)

    def expect(self, screen, check):
        return [e for e in self.expectations.get(screen, []) if e["check"] == check]

    def unreached(self, screen, why):
        """The screen could not be reached: each of its expectations fails with the reason."""
        self.audited.add(screen)
        self.fail(screen, "-", "not reached: " + why)
        for e in self.expectations.get(screen, []):
            self.fail(screen, "-", "unchecked, as the screen was not reached: %s %s \"%s\"" % (
                e["check"], e["family"], e["name"]))

    def check_focus(self, screen, since, window_title=None):
        """The screen's focus expectations, on the focus events since `since`; with window_title,
        only events inside that window count."""
        self.audited.add(screen)
        for e in self.expect(screen, "focus") + self.expect(screen, "focus-in"):
            def match(event, e=e):
                if window_title is not None and event["top_name"] != window_title:
                    return False
                chain = event["chain"] if e["check"] == "focus-in" else event["chain"][:1]
                return any(name == e["name"] and role_matches(e["family"], role) for role, name in chain)
            if self.watch.wait(match, since, FOCUS_SECONDS) is not None:
                self.met += 1
                continue
            seen = [event["path"] for event in self.watch.events[since:]] or ["none"]
            where = ("window \"%s\"" % window_title) if window_title else "-"
            self.fail(screen, where, "no focus event %s %s \"%s\" within %d s; focus events seen: %s" % (
                "on" if e["check"] == "focus" else "inside", e["family"], e["name"], FOCUS_SECONDS,
                "; ".join(seen)))

    def check_tab_within(self, screen, root):
        """Tab, as often as the screen has objects to focus and once more: every focus event stays
        inside the object that the row names (a modal dialog keeps the keyboard)."""
        for e in self.expect(screen, "tab-within"):
            stops = sum(1 for i in walk(root) if pyatspi.STATE_FOCUSABLE in i["states"])
            since = self.watch.mark()
            escaped = None
            for _ in range(min(stops + 1, 30)):
                before = len(self.watch.events)
                xdotool("key", "Tab")
                # Each Tab moves the focus on; without a new focus event there is nowhere to go.
                if not until(lambda: len(self.watch.events) > before, FOCUS_SECONDS, self.watch):
                    break
                event = self.watch.events[-1]
                if not any(name == e["name"] and role_matches(e["family"], role) for role, name in event["chain"]):
                    escaped = event
                    break
            if escaped is not None:
                self.fail(screen, escaped["path"], "Tab took the focus here, out of the %s \"%s\"" % (
                    e["family"], e["name"]))
            elif len(self.watch.events) == since:
                self.fail(screen, path_of(root), "Tab gave no focus event inside %s \"%s\"" % (e["family"], e["name"]))
            else:
                self.met += 1

    def check_tree(self, screen, root):
        """The screen's "has" expectations and the general rules, on the tree under root."""
        self.audited.add(screen)
        items = walk(root)
        if os.environ.get("WISP_A11Y_AUDIT_DUMP"):
            for item in items:
                print("    %s%s" % (path_of(item["node"]),
                                    "" if pyatspi.STATE_SHOWING in item["states"] else " (scrolled out)"))
        root_path = path_of(root)
        for e in self.expect(screen, "has"):
            wanted = "%s \"%s\"" % (e["family"], e["name"])
            named = [i for i in items if i["name"] == e["name"]]
            fitting = [i for i in named if role_matches(e["family"], i["role"])]
            if not fitting:
                if named:
                    # Point at the object so named that no other row of this screen accounts for.
                    others = [o for o in self.expect(screen, "has") if o is not e and o["name"] == e["name"]]
                    spare = [i for i in named if not any(role_matches(o["family"], i["role"]) for o in others)]
                    shown = (spare or named)[0]
                    rest = [i for i in named if i is not shown]
                    self.fail(screen, path_of(shown["node"]), "is a %s; expected a %s%s" % (
                        shown["role"] or "roleless object", wanted,
                        "" if not rest else " (also so named: %s)" % "; ".join(path_of(i["node"]) for i in rest)))
                    continue
                met = [ev for ev in self.watch.events if ev["name"] == e["name"] and role_matches(e["family"], ev["role"])]
                self.fail(screen, root_path, "lacks %s%s" % (wanted, (
                    " (it took the focus at %s, but walking down from the window does not reach it)" % met[-1]["path"])
                    if met else ""))
                continue
            if e["state"]:
                chosen = CHOSEN.get(e["family"], {pyatspi.STATE_CHECKED})
                want = e["state"] == "checked"
                if not any(bool(chosen & i["states"]) == want for i in fitting):
                    self.fail(screen, path_of(fitting[0]["node"]), "is %s; expected %s" % (
                        "unchecked" if want else "checked", e["state"]))
                    continue
            self.met += 1
        self.general_rules(screen, items)

    def general_rules(self, screen, items):
        for item in items:
            node, role, name, states = item["node"], item["role"], item["name"], item["states"]
            actions = action_names(node)
            focusable = pyatspi.STATE_FOCUSABLE in states
            if (actions or focusable) and not name.strip() and role not in UNNAMED_BY_NATURE and \
                    not (role in NAMED_BY_CONTENT and named_inside(node)):
                self.fail(screen, path_of(node), "%s %s has no name" % (
                    "focusable" if focusable else "actionable", role or "object"))
            if role == "push button" and pyatspi.STATE_SENSITIVE in states and \
                    not any(a.lower() == "press" for a in actions):
                self.fail(screen, path_of(node), "enabled push button without a \"Press\" action (it has: %s)" % (
                    ", ".join(actions) or "none"))


def named_inside(node, depth=0):
    if depth > 6:
        return False
    for child in children_of(node):
        if name_of(child).strip() or named_inside(child, depth + 1):
            return True
    return False


# ---------------------------------------------------------------------------------------------
# The screens, in the order a user meets them in one run of the app.

def outside_windows(event):
    return event["top_name"] not in (QUICK, MAIN)


class Run:
    def __init__(self, audit, watch):
        self.audit = audit
        self.watch = watch

    def until(self, check, seconds=REACH_SECONDS):
        return until(check, seconds, self.watch)

    # -- windows

    def quick(self):
        return window(QUICK)

    def main(self):
        return window(MAIN)

    def show_quick(self):
        """Alt+Space, unless the quick bar is already up with the keyboard."""
        if active(QUICK):
            return True
        xdotool("key", "alt+space")
        return self.until(lambda: active(QUICK))

    def show_main(self):
        if active(MAIN):
            return True
        xdotool("key", "ctrl+shift+l")
        return self.until(lambda: active(MAIN))

    # -- popups, met through focus events

    def open_popup(self, screen, window_root, trigger_name):
        """Clicks the button so named; the popup is where the next focus event outside the two
        windows lands. Audits it and returns it (None when it could not be met)."""
        self.audit.begin(screen)
        root = window_root()
        trigger = find(root, "button", trigger_name) if root is not None else None
        if trigger is None:
            self.audit.unreached(screen, "no button \"%s\" to press" % trigger_name)
            return None
        since = self.watch.mark()
        click(trigger)
        event = self.watch.wait(outside_windows, since, FOCUS_SECONDS)
        if event is None:
            seen = "; ".join(ev["path"] for ev in self.watch.events[since:]) or "none"
            self.audit.unreached(screen, "pressing button \"%s\" gave no focus event in a popup, so a screen "
                                         "reader never meets it; focus events seen: %s" % (trigger_name, seen))
            xdotool("key", "Escape")
            return None
        self.audit.check_focus(screen, since)
        self.audit.check_tree(screen, event["top"])
        return event["top"]

    def close_popup(self, popup):
        xdotool("key", "Escape")
        self.until(lambda: not showing(popup))

    def popup_screen(self, screen, window_root, trigger_name):
        popup = self.open_popup(screen, window_root, trigger_name)
        if popup is not None:
            self.close_popup(popup)

    # -- the quick bar's dialogs, opened from its Proof menu

    def dialog_screen(self, screen, heading, item, loaded=None):
        self.audit.begin(screen)
        if not self.show_quick():
            self.audit.unreached(screen, "the quick bar did not come up")
            return
        proof = find(self.quick(), "button", "Proof")
        if proof is None:
            self.audit.unreached(screen, "no button \"Proof\" to open the Proof menu")
            return
        since = self.watch.mark()
        click(proof)
        event = self.watch.wait(outside_windows, since, FOCUS_SECONDS)
        entry = find(event["top"], "menu item", item) if event is not None else None
        if entry is None:
            self.audit.unreached(screen, "the Proof menu was not met, or holds no menu item \"%s\"" % item)
            xdotool("key", "Escape")
            return
        since = self.watch.mark()
        click(entry)
        dialog = wait_find(self.quick, "dialog", heading, REACH_SECONDS, self.watch)
        root_of = (lambda: dialog) if dialog is not None else self.quick
        if loaded is not None:
            self.until(lambda: loaded(root_of()), SETTLE_SECONDS)
        self.audit.check_focus(screen, since, QUICK)
        root = root_of()
        if root is None:
            self.audit.unreached(screen, "the quick bar went away when the dialog opened")
            return
        # Without a dialog of that name, the whole window is audited; the table's rows tell what lacks.
        self.audit.check_tree(screen, root)
        self.audit.check_tab_within(screen, root)
        # Cancel, not Escape: were the keyboard left in the text area, Escape would hide the bar.
        cancel = find(root, "button", "Cancel")
        if cancel is not None:
            click(cancel)
        else:
            xdotool("key", "Escape")
        if dialog is not None:
            self.until(lambda: not showing(dialog))

    @staticmethod
    def github_loaded(root):
        # The work has loaded once the rows are there.
        if root is None:
            return False
        if find(root, "*", "Select Add rate limiting to the public API") is not None:
            return True
        table = find(root, "table", "pull requests")
        return table is not None and table.queryTable().nRows >= 3

    # -- the run

    def run(self):
        a = self.audit

        a.begin("quick-bar")
        since = self.watch.mark()
        xdotool("key", "alt+space")
        if not self.until(lambda: active(QUICK)):
            a.unreached("quick-bar", "Alt+Space did not bring up the quick bar")
            return
        a.check_focus("quick-bar", since, QUICK)
        line = "Shipped the audit https://github.com/octo/app/pull/7"
        xdotool("type", "--delay", "5", line)

        def typed():
            text = find(self.quick(), "text", "What did you just do?").queryText()
            return text.getText(0, text.characterCount) == line
        if not self.until(typed):
            print("note: the typed line is not read back from the text area", flush=True)
        a.check_tree("quick-bar", self.quick())

        a.begin("quick-bar-again")
        xdotool("key", "Escape")
        self.until(lambda: not visible(QUICK))
        since = self.watch.mark()
        xdotool("key", "alt+space")
        if self.until(lambda: active(QUICK)):
            a.check_focus("quick-bar-again", since, QUICK)
            a.check_tree("quick-bar-again", self.quick())
        else:
            a.unreached("quick-bar-again", "Alt+Space did not bring the quick bar back")

        for screen, trigger in (("commit-menu", "Commit type and domain"), ("proof-menu", "Proof")):
            if self.show_quick():
                self.popup_screen(screen, self.quick, trigger)
        self.dialog_screen("link-dialog", "Add a link", "Link to the work")
        self.dialog_screen("github-dialog", "Add from GitHub", "From GitHub", loaded=self.github_loaded)
        if self.show_quick():
            self.popup_screen("quick-project-menu", self.quick, "Project: API gateway. Switch project")

        a.begin("home")
        since = self.watch.mark()
        xdotool("key", "ctrl+shift+l")
        if not self.until(lambda: active(MAIN)):
            a.unreached("home", "Ctrl+Shift+L did not bring up the main window")
            return
        a.check_focus("home", since, MAIN)
        # The list has loaded once its header counts the rows.
        self.until(lambda: find(self.main(), "*", "Staged (2)") is not None, SETTLE_SECONDS)
        a.check_tree("home", self.main())

        self.inline_editor()

        self.popup_screen("firm-menu", self.main, "Firm: Northwind Labs. Switch firm")
        self.popup_screen("project-menu", self.main, "Project: API gateway. Switch project")

        popup = self.open_popup("account-menu", self.main, "Account @sam")
        a.begin("settings")
        item = find(popup, "menu item", "Settings") if popup is not None else None
        since = self.watch.mark()
        if item is not None:
            click(item)
        else:
            if popup is not None:
                self.close_popup(popup)
            nav = find(self.main(), "button", "Settings")
            if nav is None:
                a.unreached("settings", "neither the Account menu nor the sidebar offers Settings")
                return
            print("note: Settings is reached by the sidebar's button instead of the Account menu", flush=True)
            click(nav)
        self.until(lambda: find(self.main(), "*", "API server") is not None, SETTLE_SECONDS)
        a.check_focus("settings", since, MAIN)
        a.check_tree("settings", self.main())

        self.history()

        a.begin("quick-bar-over-main")
        since = self.watch.mark()
        xdotool("key", "alt+space")
        if self.until(lambda: active(QUICK)):
            a.check_focus("quick-bar-over-main", since, QUICK)
        else:
            a.unreached("quick-bar-over-main", "Alt+Space did not bring up the quick bar over the main window")

    def history(self):
        a = self.audit
        a.begin("history")
        nav = find(self.main(), "button", "History")
        if nav is None:
            a.unreached("history", "the sidebar offers no History")
            return
        since = self.watch.mark()
        click(nav)
        self.until(lambda: find(self.main(), "*", "Commits by day") is not None, SETTLE_SECONDS)
        a.check_focus("history", since, MAIN)
        a.check_tree("history", self.main())

    def inline_editor(self):
        a = self.audit
        a.begin("inline-editor")
        edit = find(self.main(), "button", 'Edit "Fixed the login redirect"')
        since = self.watch.mark()
        if edit is not None:
            click(edit)
        else:
            # Without the button in the tree, as a keyboard user would: the row, then F2.
            cell = find(self.main(), "*", "Fixed the login redirect")
            if cell is None:
                a.unreached("inline-editor", "neither the row's Edit button nor its text is in the tree")
                return
            print("note: no Edit button in the tree; the editor is opened with F2 on the row", flush=True)
            click(cell)
            xdotool("key", "F2")
        # The editor takes the focus when it opens: wait for that, then read the tree.
        self.watch.wait(lambda ev: ev["name"] == "Edit staged step", since, SETTLE_SECONDS)
        a.check_focus("inline-editor", since, MAIN)
        a.check_tree("inline-editor", self.main())
        cancel = find(self.main(), "button", "Cancel editing")
        if cancel is not None:
            click(cancel)
        else:
            xdotool("key", "Escape")
        # Closed once the focus has moved on from the editor.
        self.until(lambda: not self.watch.events or self.watch.events[-1]["name"] != "Edit staged step",
                   SETTLE_SECONDS)
        self.show_main()


def main(argv):
    if len(argv) < 5 or argv[3] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    table, workdir, command = argv[1], argv[2], argv[4:]
    watch = FocusWatch()
    audit = Audit(table, watch)
    log_path = os.path.join(workdir, "app.err")
    log = open(log_path, "w")
    # Leaks at the forced stop are not what this test looks at, and their report takes long.
    asan = os.environ.get("ASAN_OPTIONS", "")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", WISP_READY_MARKER="1",
               ASAN_OPTIONS=(asan + ":" if asan else "") + "detect_leaks=0")
    app = subprocess.Popen(command, stderr=log, stdin=subprocess.DEVNULL, env=env)
    with open(os.path.join(workdir, "app.pid"), "w") as pid:
        pid.write(str(app.pid))
    status = 0
    try:
        def ready():
            with open(log_path, encoding="utf-8", errors="replace") as text:
                return "wisp: ready\n" in text.read()
        if not until(ready, REACH_SECONDS, watch) or not until(lambda: application(APP) is not None,
                                                              REACH_SECONDS, watch):
            print("the app did not come up on the accessibility bus", flush=True)
            return 3
        Run(audit, watch).run()
        for screen in audit.order:
            if screen not in audit.audited:
                audit.unreached(screen, "the run stopped before it")
        if app.poll() is not None:
            print("the app ended during the audit (exit status %s)" % app.returncode, flush=True)
            status = 3
    finally:
        end_process(app)
        log.close()
    print("a11y audit: %d expectations met, %d failures" % (audit.met, len(audit.failures)), flush=True)
    return status or (1 if audit.failures else 0)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
