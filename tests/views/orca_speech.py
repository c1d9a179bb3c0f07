"""Runs the screen reader blind users of this desktop run (Orca, speaking through speech-dispatcher
and its espeak-ng module into a null audio driver) and hears what it says.

Orca writes each utterance to its debug log as a line "SPEECH OUTPUT: '...'". The log is a pseudo-
terminal, not a file: Python buffers a file in blocks but a terminal by line, so every line arrives
as it is spoken. Needs a display, a D-Bus session and the accessibility bus (the caller brings them
up), and is the only Orca of its user: speech-dispatcher and Orca's settings live in the private
HOME and XDG_RUNTIME_DIR the test runs in.
"""
import json
import os
import shutil
import subprocess
import threading
import time
import tty

from atspi_tool import end_process

SPEECH = "SPEECH OUTPUT: '"
NAME_CHANGE = "EVENT MANAGER: object:property-change:accessible-name for "


def utterance(line):
    """The text of a "SPEECH OUTPUT: 'text' {voice}" line (the voice part may be absent), or None."""
    start = line.find(SPEECH)
    if start < 0:
        return None
    text = line[start + len(SPEECH):]
    voice = text.rfind("'{")
    return text[:voice] if voice >= 0 else text.rstrip().removesuffix("'")


def prepare_speech(workdir):
    """A private speech-dispatcher configuration: Debian's, with espeak-ng as the only module and
    libao's null driver as the audio output. Answers its folder."""
    config = os.path.join(workdir, "speechd")
    shutil.copytree("/etc/speech-dispatcher", config, dirs_exist_ok=True)
    with open(os.path.join(config, "speechd.conf"), "a", encoding="utf-8") as conf:
        conf.write('\nAudioOutputMethod "libao"\n'
                   'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                   'DefaultModule espeak-ng\n'
                   'DefaultLanguage "en"\n'
                   'LogDir "%s"\n' % workdir)
    with open(os.path.join(os.environ["HOME"], ".libao"), "w", encoding="utf-8") as ao:
        ao.write("default_driver=null\n")
    return config


class Orca:
    def __init__(self, workdir):
        # Started here, in the foreground, so that it ends with the test (a spawned one would
        # outlive it as a daemon).
        self._speech = subprocess.Popen(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", prepare_speech(workdir)],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        prefs = os.path.join(workdir, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        # Orca's defaults but for the echo of each key pressed, which would only stand between the
        # lines the test listens for.
        quiet_keys = {"enableKeyEcho": False, "enableEchoByCharacter": False, "enableEchoByWord": False}
        with open(os.path.join(prefs, "user-settings.conf"), "w", encoding="utf-8") as conf:
            json.dump({"general": dict(quiet_keys, activeProfile=["Default", "default"],
                                       startingProfile=["Default", "default"]),
                       "profiles": {"default": dict(quiet_keys, profile=["Default", "default"])},
                       "pronunciations": {}, "keybindings": {}}, conf)
        self._master, slave = os.openpty()
        tty.setraw(slave)
        self._slave = slave
        self._lock = threading.Lock()
        self._spoken = []
        self._renamed = []
        self._log = open(os.path.join(workdir, "orca-debug.log"), "w", encoding="utf-8", errors="replace")
        self.process = subprocess.Popen(
            ["orca", "--replace", "--user-prefs", prefs, "--debug-file", os.ttyname(slave)],
            stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for raw in lines:
                line = raw.decode("utf-8", "replace").rstrip("\r")
                self._log.write(line + "\n")
                text = utterance(line)
                if text is not None:
                    with self._lock:
                        self._spoken.append((time.monotonic(), text))
                renamed = line.find(NAME_CHANGE)
                if renamed >= 0:
                    # "[push button | Proof] in [application | Wisp] (...)": the object.
                    target = line[renamed + len(NAME_CHANGE):].split("] in [", 1)[0] + "]"
                    with self._lock:
                        self._renamed.append(target)

    def mark(self):
        with self._lock:
            return len(self._spoken)

    def name_mark(self):
        with self._lock:
            return len(self._renamed)

    def renamed_since(self, mark):
        """The objects whose name changes Orca was told of since `mark`, one entry per event."""
        with self._lock:
            return list(self._renamed[mark:])

    def since(self, mark):
        with self._lock:
            return [text for _, text in self._spoken[mark:]]

    def last_time(self):
        with self._lock:
            return self._spoken[-1][0] if self._spoken else 0.0

    def wait_for(self, mark, check, seconds, quiet=0.4):
        """Waits until check(utterances since mark) holds and Orca has then been quiet for `quiet`
        seconds (so that what it adds to the same step is heard too), or `seconds` have passed.
        Answers the utterances."""
        deadline = time.monotonic() + seconds
        while True:
            heard = self.since(mark)
            now = time.monotonic()
            if check(heard) and now - self.last_time() >= quiet:
                return heard
            if now >= deadline:
                return heard
            time.sleep(0.05)

    def settle(self, quiet=0.6, seconds=10):
        """Waits until Orca has said nothing for `quiet` seconds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and time.monotonic() - self.last_time() < quiet:
            time.sleep(0.05)

    def stop(self):
        end_process(self.process, 10)
        end_process(self._speech, 10)
        for fd in (self._slave, self._master):
            try:
                os.close(fd)
            except OSError:
                pass
        self._reader.join(timeout=2)
        self._log.close()
