#!/usr/bin/python3
"""What Orca speaks, step by step, as a blind user drives the real app with the keyboard.

  orca_test.py WORKDIR -- WISP [ARG...]

Starts Orca (tests/views/orca_speech.py), then WISP, presses each step's keys with xdotool and
holds what Orca says after them to the step's expectations: every text listed must be heard (in
that order), none of the texts it must not say. Prints each step with what was heard, one line
per failure, and exits 1 when there was any, 3 when the app or Orca did not run. A step that types
a line also counts the name changes Orca is told of meanwhile: one object renamed twice fails it.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa: E402

from atspi_tool import end_process  # noqa: E402
from orca_speech import Orca  # noqa: E402

QUICK_BAR = "Quick stage frame"
MAIN = "Wisp frame"
FIELD = "What did you just do? text"
NOTES = "Fixed the login redirect"
PLAN = "Reviewed the billing migration plan"
# What no step may say: the page stack by its role, the same name twice in one step.
NEVER = ["layered pane"]


def key(*keys):
    return lambda: subprocess.run(["xdotool", "key", "--delay", "80", *keys], check=False)


class typed:
    """Types a line; the step then also checks that typing renamed nothing again and again."""
    def __init__(self, text):
        self.text = text

    def __call__(self):
        subprocess.run(["xdotool", "type", "--delay", "15", self.text], check=False)


# (what the user does, the action, what must be heard in order (a set: in any order), what must not
# be heard).
# An empty list of texts to hear makes a step that only gets somewhere.
STEPS = [
    # The quick bar.
    ("show the quick bar", key("alt+space"), {QUICK_BAR, FIELD}, []),
    ("type a line", typed("Shipped the notes"), [], []),
    ("Tab to Proof", key("Tab"), ["Proof push button"], []),
    ("open the Proof menu", key("space"), ["Link to the work"], []),
    ("down to the next item", key("Down"), ["From GitHub"], []),
    ("back up", key("Up"), ["Link to the work"], []),
    ("open the link dialog", key("Return"), ["Add a link dialog", "Link to the work text"], []),
    ("Tab in the dialog", key("Tab"), ["Cancel push button"], []),
    ("Escape closes it, back in the line", key("Escape"), [FIELD], []),
    ("Tab to Proof again", key("Tab"), ["Proof push button"], []),
    ("Tab to Stage, there with a line", key("Tab"), ["Stage push button"], []),
    ("hide the bar", key("Escape"), [], []),
    ("show it again: the kept text", key("alt+space"), {QUICK_BAR, FIELD, "Shipped the notes"}, []),
    ("hide it", key("Escape"), [], []),
    # Home.
    ("show the main window", key("ctrl+shift+l"), {MAIN, FIELD}, []),
    ("Tab to Proof", key("Tab"), ["Proof push button"], []),
    ("Tab to select all", key("Tab"), ["Select all staged steps check box checked"], []),
    ("Tab into the list: its first row, ticked", key("Tab"),
     ['Include "%s" check box checked' % PLAN, PLAN, 'Edit "%s", Remove "%s"' % (PLAN, PLAN)], []),
    ("Space leaves the row out", key("space"), ["unselected"], []),
    ("Space takes it back in", key("space"), ["checked"], ["not checked"]),
    ("down to the second row", key("Down"),
     ['Include "%s" check box checked' % NOTES, NOTES, 'Edit "%s", Remove "%s"' % (NOTES, NOTES)], []),
    ("F2 opens the editor", key("F2"), [NOTES, "Edit staged step text"], []),
    ("Escape gives the row back", key("Escape"), [NOTES], ["Edit staged step"]),
    ("up to the first row", key("Up"), ['Include "%s" check box checked' % PLAN, 'Edit "%s", Remove' % PLAN], []),
    ("Tab to Edit", key("Tab"), ['Edit "%s" push button' % PLAN], []),
    ("Enter opens the editor", key("Return"), [PLAN, "Edit staged step text"], []),
    ("Enter leaves it, back on Edit", key("Return"), ['Edit "%s" push button' % PLAN], []),
    ("Tab to Remove", key("Tab"), ['Remove "%s" push button' % PLAN], []),
    ("Space removes it: the keyboard is on the next row", key("space"),
     ['Include "%s" check box checked' % NOTES], ['Remove "%s" push button' % NOTES]),
    # The sidebar and its pages.
    ("Tab to the row's link", key("Tab"), ["Open octo/app#12 push button"], []),
    ("Tab to Edit", key("Tab"), ['Edit "%s" push button' % NOTES], []),
    ("Tab to Remove", key("Tab"), ['Remove "%s" push button' % NOTES], []),
    ("Tab to the sidebar", key("Tab"), ["Home push button", "Current page"], []),
    ("Tab to History", key("Tab"), ["History push button"], []),
    ("Tab to Settings", key("Tab"), ["Settings push button"], []),
    ("open Settings: the keyboard is on its first control", key("space"),
     ["Change the Quick stage shortcut"], ["Settings push button"]),
    # Settings: recording a shortcut.
    ("start recording", key("space"), ["Press the new keys", "Hold"], []),
    ("a key without a modifier is refused", key("a"), ["Use a modifier"], []),
    ("record again", key("space"), ["Press the new keys"], []),
    ("Escape cancels", key("Escape"), ["Cancelled. Quick stage stays Alt + Space."], []),
    ("Tab to the other shortcut", key("Tab"), ["Change the Open Wisp shortcut, now Ctrl + Shift + L"], []),
    ("Tab to a switch, with its state", key("Tab"), ["Start Wisp when you log in check box not checked"], []),
    ("Tab to the reminder's switch", key("Tab"), ["Remind me to log my work check box not checked"], []),
    ("turn the reminder on", key("space"), ["checked"], ["not checked"]),
    ("Tab to the time, named once", key("Tab"), ["Reminder time 17:30 spin button"], ["Time Reminder time"]),
    ("Tab to its minutes", key("Tab"), ["30"], []),
    ("Tab to the weekdays", key("Tab"), ["Reminder days", "Remind on Monday check box checked"], []),
    ("Monday off", key("space"), ["not checked"], []),
    ("Tab on to the account", key(*["Tab"] * 7), ["API server read only text"], []),
    ("Tab to Open on the web", key("Tab"), ["Open Wisp on the web push button"], []),
    ("Tab to Sign out", key("Tab"), ["Sign out push button"], []),
    ("Tab to the sidebar", key("Tab"), ["Home push button"], []),
    ("Tab to History", key("Tab"), ["History push button"], []),
    # History.
    ("open History: the keyboard is on its search", key("space"), ["Search history text"], []),
    ("Tab to the days", key("Tab"), ["All days combo box"], []),
    ("Tab to Copy as Markdown", key("Tab"), ["Copy as Markdown push button"], []),
    ("Tab to the commits", key("Tab"), ["Commits by day tree"], []),
    ("down to the first commit", key("Down"), ["Wrote the release notes"], []),
]


def run_steps(orca):
    failures = []
    for number, (what, action, hear, never) in enumerate(STEPS, 1):
        mark = orca.mark()
        renames = orca.name_mark()
        action()

        def heard_all(heard, hear=hear):
            text = " | ".join(heard)
            if isinstance(hear, set):
                return all(expected in text for expected in hear)
            at = 0
            for expected in hear:
                found = text.find(expected, at)
                if found < 0:
                    return False
                at = found + len(expected)
            return True
        heard = orca.wait_for(mark, heard_all, 5 if hear else 1.5, quiet=0.5 if hear else 0.8)
        text = " | ".join(heard)
        print("%2d %-50s %s" % (number, what, text or "(silence)"), flush=True)
        if not heard_all(heard):
            failures.append("step %d (%s): expected to hear %s, heard %s" %
                            (number, what, " ... ".join('"%s"' % h for h in (sorted(hear) if isinstance(hear, set) else hear)),
                             '"%s"' % text))
        for wrong in never + NEVER:
            if wrong in text:
                failures.append('step %d (%s): "%s" must not be said, heard "%s"' % (number, what, wrong, text))
        # A name is told when it changes, not at each keystroke: a flood makes Orca drop events.
        renamed = orca.renamed_since(renames) if isinstance(action, typed) else []
        for target in sorted(set(renamed)):
            if renamed.count(target) > 1:
                failures.append("step %d (%s): %s was renamed %d times" % (number, what, target,
                                                                         renamed.count(target)))
    return failures


def main(argv):
    if len(argv) < 4 or argv[2] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    workdir, command = argv[1], argv[3:]
    pyatspi.Registry.getDesktop(0)
    orca = Orca(workdir)
    app = None
    log_path = os.path.join(workdir, "app.err")
    try:
        mark = orca.mark()
        if not orca.wait_for(mark, lambda heard: "Screen reader on." in heard, 60, quiet=0.2):
            print("Orca did not start (see %s)" % os.path.join(workdir, "orca-debug.log"), flush=True)
            return 3
        asan = os.environ.get("ASAN_OPTIONS", "")
        env = dict(os.environ, WISP_READY_MARKER="1", ASAN_OPTIONS=(asan + ":" if asan else "") + "detect_leaks=0")
        with open(log_path, "w") as log:
            app = subprocess.Popen(command, stderr=log, stdin=subprocess.DEVNULL, env=env)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            with open(log_path, encoding="utf-8", errors="replace") as text:
                if "wisp: ready\n" in text.read():
                    break
            time.sleep(0.1)
        else:
            print("the app did not start", flush=True)
            return 3
        orca.settle(quiet=1.0)
        failures = run_steps(orca)
        if app.poll() is not None:
            print("the app ended during the test (exit status %s)" % app.returncode, flush=True)
            return 3
    finally:
        end_process(app)
        orca.stop()
    for failure in failures:
        print("FAIL " + failure, flush=True)
    print("orca: %d steps, %d failures" % (len(STEPS), len(failures)), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
