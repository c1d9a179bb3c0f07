<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Composer</name>
    <message>
        <source>What did you just do? Paste a link to attach it.</source>
        <translation>Was hast du gerade gemacht? Füge einen Link ein, um ihn anzuhängen.</translation>
    </message>
    <message>
        <source>What did you just do?</source>
        <translation>Was hast du gerade gemacht?</translation>
    </message>
    <message>
        <source>Drop files to attach as proof</source>
        <translation>Dateien hier ablegen, um sie als Nachweis anzuhängen</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Vormerken</translation>
    </message>
    <message>
        <source>Add to the checklist</source>
        <translation>Zur Checkliste hinzufügen</translation>
    </message>
    <message>
        <source>Commit</source>
        <translation>Committen</translation>
    </message>
    <message>
        <source>Commit %1</source>
        <extracomment>%1: the number of selected entries.</extracomment>
        <translation>%1 committen</translation>
    </message>
    <message>
        <source>Commit type and domain</source>
        <translation>Art und Bereich des Commits</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Domain</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Linked pull request %1</source>
        <extracomment>%1: the link&apos;s label (&quot;octo/app#12&quot;, &quot;example.com&quot;).</extracomment>
        <translation>Verknüpfter Pull-Request %1</translation>
    </message>
    <message>
        <source>Linked commit %1</source>
        <translation>Verknüpfter Commit %1</translation>
    </message>
    <message>
        <source>Linked %1</source>
        <extracomment>%1: the link&apos;s label (&quot;example.com&quot;).</extracomment>
        <translation>Verknüpft: %1</translation>
    </message>
    <message>
        <source>Unlink</source>
        <translation>Verknüpfung lösen</translation>
    </message>
    <message>
        <source>Unlink %1</source>
        <translation>Verknüpfung mit %1 lösen</translation>
    </message>
    <message>
        <source>Could not stage item</source>
        <translation>Eintrag konnte nicht vorgemerkt werden</translation>
    </message>
    <message>
        <source>Commit failed</source>
        <translation>Commit fehlgeschlagen</translation>
    </message>
    <message>
        <source>Committed on this device</source>
        <translation>Auf diesem Gerät committet</translation>
    </message>
    <message>
        <source>Try again.</source>
        <translation>Versuche es noch einmal.</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Insight (R&amp;D)</source>
        <translation>Erkenntnis (F&amp;E)</translation>
    </message>
    <message>
        <source>Engineering</source>
        <translation>Entwicklung</translation>
    </message>
    <message>
        <source>Research</source>
        <translation>Forschung</translation>
    </message>
    <message>
        <source>Operations</source>
        <translation>Betrieb</translation>
    </message>
    <message>
        <source>Finance &amp; Legal</source>
        <translation>Finanzen &amp; Recht</translation>
    </message>
    <message>
        <source>Pitch &amp; Growth</source>
        <translation>Vertrieb &amp; Wachstum</translation>
    </message>
    <message numerus="yes">
        <source>%n items will be sent for scoring.</source>
        <extracomment>The commit toast&apos;s description. In English &quot;1 items&quot; too, as the product has always said it.</extracomment>
        <translation>
            <numerusform>%n Eintrag wird zur Bewertung gesendet.</numerusform>
            <numerusform>%n Einträge werden zur Bewertung gesendet.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>Nothing committed yet. Commits you make show here.</source>
        <translation>Noch nichts committet. Deine Commits erscheinen hier.</translation>
    </message>
    <message>
        <source>No commits match your search.</source>
        <translation>Keine Commits passen zu deiner Suche.</translation>
    </message>
    <message>
        <source>No commits on these days.</source>
        <translation>An diesen Tagen gibt es keine Commits.</translation>
    </message>
    <message>
        <source>Copies every shown day</source>
        <translation>Kopiert alle angezeigten Tage</translation>
    </message>
    <message>
        <source>Loading history</source>
        <translation>Verlauf wird geladen</translation>
    </message>
    <message>
        <source>Search history</source>
        <translation>Verlauf durchsuchen</translation>
    </message>
    <message>
        <source>Clear the search</source>
        <translation>Suche leeren</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>All days</source>
        <translation>Alle Tage</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Since yesterday</source>
        <translation>Seit gestern</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Letzte 7 Tage</translation>
    </message>
    <message>
        <source>Last 30 days</source>
        <translation>Letzte 30 Tage</translation>
    </message>
    <message>
        <source>Copy as Markdown</source>
        <translation>Als Markdown kopieren</translation>
    </message>
    <message>
        <source>Could not open the link</source>
        <translation>Der Link konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Copies the selected commit</source>
        <translation>Kopiert den ausgewählten Commit</translation>
    </message>
    <message>
        <source>Could not copy</source>
        <translation>Kopieren fehlgeschlagen</translation>
    </message>
    <message>
        <source>Every shown day, ready to paste.</source>
        <translation>Alle angezeigten Tage, bereit zum Einfügen.</translation>
    </message>
    <message>
        <source>The selected commit, ready to paste.</source>
        <translation>Der ausgewählte Commit, bereit zum Einfügen.</translation>
    </message>
    <message>
        <source>Copied as Markdown</source>
        <translation>Als Markdown kopiert</translation>
    </message>
    <message>
        <source>Could not open the file</source>
        <translation>Die Datei konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Commits by day</source>
        <translation>Commits nach Tag</translation>
    </message>
    <message>
        <source>Published</source>
        <translation>Veröffentlicht</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Gestern</translation>
    </message>
    <message>
        <source>Waiting to publish</source>
        <translation>Wartet auf Veröffentlichung</translation>
    </message>
    <message>
        <source>Published %1</source>
        <extracomment>%1: the commit&apos;s short hash.</extracomment>
        <translation>Veröffentlicht als %1</translation>
    </message>
    <message>
        <source>Its entries went to the server when it was published.</source>
        <translation>Seine Einträge gingen beim Veröffentlichen an den Server.</translation>
    </message>
    <message>
        <source>Entry, %1</source>
        <extracomment>Read aloud: %1 is the entry&apos;s text.</extracomment>
        <translation>Eintrag, %1</translation>
    </message>
    <message>
        <source>File proof, %1</source>
        <translation>Datei als Nachweis, %1</translation>
    </message>
    <message>
        <source>Proof, %1</source>
        <translation>Nachweis, %1</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Last attempt failed: %1</source>
        <extracomment>%1: the server&apos;s message.</extracomment>
        <translation>Letzter Versuch fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Committed at %1</source>
        <extracomment>%1: the time of day.</extracomment>
        <translation>Committet um %1</translation>
    </message>
    <message numerus="yes">
        <source>Copies the %n selected commits</source>
        <translation>
            <numerusform>Kopiert den %n ausgewählten Commit</numerusform>
            <numerusform>Kopiert die %n ausgewählten Commits</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n selected commits, ready to paste.</source>
        <translation>
            <numerusform>%n ausgewählter Commit, bereit zum Einfügen.</numerusform>
            <numerusform>%n ausgewählte Commits, bereit zum Einfügen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Wisp cannot read its database.
%1

The file is kept as it is. To start afresh, quit Wisp and move the file away.</source>
        <extracomment>%1: the store&apos;s failure, which names the file and what happened to it.</extracomment>
        <translation>Wisp kann seine Datenbank nicht lesen.
%1

Die Datei bleibt, wie sie ist. Um neu zu beginnen, beende Wisp und verschiebe die Datei an einen anderen Ort.</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Publishing failed</source>
        <translation>Veröffentlichen fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>Home</name>
    <message>
        <source>Loading staged items</source>
        <translation>Vorgemerkte Einträge werden geladen</translation>
    </message>
    <message>
        <source>Nothing staged yet. What did you just do?</source>
        <translation>Noch nichts vorgemerkt. Was hast du gerade gemacht?</translation>
    </message>
    <message>
        <source>Staged steps</source>
        <translation>Vorgemerkte Schritte</translation>
    </message>
    <message>
        <source>Select all staged steps</source>
        <translation>Alle vorgemerkten Schritte auswählen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Open %1</source>
        <extracomment>%1: the link&apos;s label.</extracomment>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <source>Edit staged step</source>
        <translation>Vorgemerkten Schritt bearbeiten</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel editing</source>
        <translation>Bearbeiten abbrechen</translation>
    </message>
    <message>
        <source>Could not save the change</source>
        <translation>Die Änderung konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Could not remove item</source>
        <translation>Eintrag konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Staged (%1)</source>
        <extracomment>The staged list&apos;s column title with the number of staged steps.</extracomment>
        <translation>Vorgemerkt (%1)</translation>
    </message>
    <message>
        <source>Actions</source>
        <extracomment>Read aloud only: the column of the row&apos;s buttons.</extracomment>
        <translation>Aktionen</translation>
    </message>
    <message>
        <source>Include &quot;%1&quot;</source>
        <extracomment>%1: the staged step&apos;s text, as the user wrote it.</extracomment>
        <translation>„%1“ einbeziehen</translation>
    </message>
    <message>
        <source>Edit &quot;%1&quot;, Remove &quot;%1&quot;</source>
        <extracomment>Read aloud for the row&apos;s Edit and Remove buttons.</extracomment>
        <translation>„%1“ bearbeiten, „%1“ entfernen</translation>
    </message>
    <message>
        <source>Edit &quot;%1&quot;</source>
        <extracomment>Read aloud for a row&apos;s buttons; %1: the staged step&apos;s text.</extracomment>
        <translation>„%1“ bearbeiten</translation>
    </message>
    <message>
        <source>Remove &quot;%1&quot;</source>
        <translation>„%1“ entfernen</translation>
    </message>
    <message>
        <source>Wisp cannot read its database.
%1

The file is kept as it is. To start afresh, quit Wisp and move the file away.</source>
        <extracomment>%1: the store&apos;s failure, which names the file and what happened to it.</extracomment>
        <translation>Wisp kann seine Datenbank nicht lesen.
%1

Die Datei bleibt, wie sie ist. Um neu zu beginnen, beende Wisp und verschiebe die Datei an einen anderen Ort.</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Exported %1 and %2.</source>
        <extracomment>%1 and %2: the counts of entries and commits, written out (&quot;3 entries&quot;, &quot;1 commit&quot;).</extracomment>
        <translation>%1 und %2 exportiert.</translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n Eintrag</numerusform>
            <numerusform>%n Einträge</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n commits</source>
        <translation>
            <numerusform>%n Commit</numerusform>
            <numerusform>%n Commits</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Hide window</source>
        <translation>Fenster ausblenden</translation>
    </message>
    <message>
        <source>Primary</source>
        <translation>Hauptnavigation</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Current page</source>
        <translation>Aktuelle Seite</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Quick stage</source>
        <translation>Schnell vormerken</translation>
    </message>
    <message>
        <source>Quick stage from every app: %1</source>
        <translation>Aus jeder App schnell vormerken: %1</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Account @%1</source>
        <translation>Konto @%1</translation>
    </message>
    <message>
        <source>Shortcuts and account</source>
        <translation>Tastenkürzel und Konto</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportieren…</translation>
    </message>
    <message>
        <source>Entries and commits to a file</source>
        <translation>Einträge und Commits in eine Datei</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Could not export</source>
        <translation>Export fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>Proofs</name>
    <message>
        <source>Proof</source>
        <translation>Nachweis</translation>
    </message>
    <message>
        <source>Attach proof</source>
        <translation>Nachweis anhängen</translation>
    </message>
    <message>
        <source>Link to the work</source>
        <translation>Link zur Arbeit</translation>
    </message>
    <message>
        <source>From GitHub</source>
        <translation>Von GitHub</translation>
    </message>
    <message>
        <source>Upload files</source>
        <translation>Dateien hochladen</translation>
    </message>
    <message>
        <source>Proof files (%1)</source>
        <extracomment>%1: the accepted file name patterns.</extracomment>
        <translation>Nachweisdateien (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Attached proof</source>
        <translation>Angehängter Nachweis</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <extracomment>%1: the chip&apos;s text.</extracomment>
        <translation>%1 entfernen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Add a link</source>
        <translation>Link hinzufügen</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Paste a full https:// link.</source>
        <translation>Füge einen vollständigen https://-Link ein.</translation>
    </message>
    <message>
        <source>Add from GitHub</source>
        <translation>Von GitHub hinzufügen</translation>
    </message>
    <message>
        <source>Your pull requests and commits from the last 30 days.</source>
        <translation>Deine Pull-Requests und Commits der letzten 30 Tage.</translation>
    </message>
    <message>
        <source>Repository</source>
        <translation>Repository</translation>
    </message>
    <message>
        <source>Search repositories</source>
        <translation>Repositorys durchsuchen</translation>
    </message>
    <message>
        <source>All repositories</source>
        <translation>Alle Repositorys</translation>
    </message>
    <message>
        <source>Kind of work</source>
        <translation>Art der Arbeit</translation>
    </message>
    <message>
        <source>Pull requests</source>
        <translation>Pull-Requests</translation>
    </message>
    <message>
        <source>Commits</source>
        <translation>Commits</translation>
    </message>
    <message>
        <source>Filter by title or repository</source>
        <translation>Nach Titel oder Repository filtern</translation>
    </message>
    <message>
        <source>Filter by title</source>
        <translation>Nach Titel filtern</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Clear the filter</source>
        <translation>Filter leeren</translation>
    </message>
    <message>
        <source>Loading GitHub work</source>
        <translation>Arbeit von GitHub wird geladen</translation>
    </message>
    <message>
        <source>Or paste a pull request or commit link</source>
        <translation>Oder füge den Link zu einem Pull-Request oder Commit ein</translation>
    </message>
    <message>
        <source>Add link</source>
        <translation>Link hinzufügen</translation>
    </message>
    <message>
        <source>Attach</source>
        <translation>Anhängen</translation>
    </message>
    <message>
        <source>Paste a github.com pull request or commit link.</source>
        <translation>Füge den github.com-Link zu einem Pull-Request oder Commit ein.</translation>
    </message>
    <message>
        <source>Could not load GitHub, and nothing was saved yet. Connect to the network, or paste a link below.</source>
        <translation>GitHub konnte nicht geladen werden, und es ist noch nichts gespeichert. Verbinde dich mit dem Netzwerk oder füge unten einen Link ein.</translation>
    </message>
    <message>
        <source>GitHub is not connected. &lt;a href=&quot;connect&quot;&gt;Connect it in Settings&lt;/a&gt;.</source>
        <translation>GitHub ist nicht verbunden. &lt;a href=&quot;connect&quot;&gt;In den Einstellungen verbinden&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>%1 auswählen</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Offen</translation>
    </message>
    <message>
        <source>Merged</source>
        <translation>Zusammengeführt</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Geschlossen</translation>
    </message>
    <message>
        <source>Commit</source>
        <translation>Commit</translation>
    </message>
    <message>
        <source>Proof · %1</source>
        <extracomment>The Proof menu button with the number of proofs attached; the dot is a separator.</extracomment>
        <translation>Nachweis · %1</translation>
    </message>
    <message>
        <source>Uploading file</source>
        <translation>Datei wird hochgeladen</translation>
    </message>
    <message>
        <source>PR: %1</source>
        <extracomment>A chip&apos;s kind and its label: &quot;PR: octo/app#12&quot;, &quot;File: report.pdf&quot;.</extracomment>
        <translation>PR: %1</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>Datei: %1</translation>
    </message>
    <message>
        <source>Link: %1</source>
        <translation>Link: %1</translation>
    </message>
    <message>
        <source>%1: this file type is not accepted as proof.</source>
        <extracomment>%1: the file&apos;s name.</extracomment>
        <translation>%1: Dieser Dateityp wird als Nachweis nicht angenommen.</translation>
    </message>
    <message>
        <source>%1: the file is empty.</source>
        <translation>%1: Die Datei ist leer.</translation>
    </message>
    <message>
        <source>%1: larger than 25 MB.</source>
        <translation>%1: größer als 25 MB.</translation>
    </message>
    <message>
        <source>%1: could not be copied</source>
        <translation>%1: konnte nicht kopiert werden</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>%1: the file&apos;s name; %2: the system&apos;s reason.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Pull request</source>
        <translation>Pull-Request</translation>
    </message>
    <message>
        <source>No pull requests in the last 30 days</source>
        <translation>Keine Pull-Requests in den letzten 30 Tagen</translation>
    </message>
    <message>
        <source>No commits in the last 30 days</source>
        <translation>Keine Commits in den letzten 30 Tagen</translation>
    </message>
    <message>
        <source>pull requests</source>
        <extracomment>The tables&apos; names, read aloud.</extracomment>
        <translation>Pull-Requests</translation>
    </message>
    <message>
        <source>commits</source>
        <translation>Commits</translation>
    </message>
    <message>
        <source>Select all pull requests</source>
        <translation>Alle Pull-Requests auswählen</translation>
    </message>
    <message>
        <source>Select all commits</source>
        <translation>Alle Commits auswählen</translation>
    </message>
    <message numerus="yes">
        <source>%n selected</source>
        <extracomment>%n: how many rows are ticked.</extracomment>
        <translation>
            <numerusform>%n ausgewählt</numerusform>
            <numerusform>%n ausgewählt</numerusform>
        </translation>
    </message>
    <message>
        <source>Proof files</source>
        <translation>Nachweisdateien</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
</context>
<context>
    <name>QuickBar</name>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message numerus="yes">
        <source>Offline, %n waiting</source>
        <translation>
            <numerusform>Offline, %n wartet</numerusform>
            <numerusform>Offline, %n warten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n waiting</source>
        <translation>
            <numerusform>%n wartet</numerusform>
            <numerusform>%n warten</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>They work from every app, even when Wisp is hidden.</source>
        <translation>Sie wirken in jeder App, auch wenn Wisp ausgeblendet ist.</translation>
    </message>
    <message>
        <source>Loading shortcuts</source>
        <translation>Tastenkürzel werden geladen</translation>
    </message>
    <message>
        <source>Set up shortcuts in your desktop</source>
        <translation>Tastenkürzel in deiner Arbeitsumgebung einrichten</translation>
    </message>
    <message>
        <source>This desktop session does not let apps set keyboard shortcuts that work everywhere, so Wisp cannot listen for them itself. Add these commands as custom shortcuts in your desktop&apos;s keyboard settings, with the keys you like:</source>
        <translation>Diese Arbeitsumgebung lässt Apps keine Tastenkürzel festlegen, die überall wirken, daher kann Wisp nicht selbst darauf hören. Lege diese Befehle in den Tastatureinstellungen deiner Arbeitsumgebung als eigene Tastenkürzel an, mit den Tasten deiner Wahl:</translation>
    </message>
    <message>
        <source>%1 command</source>
        <extracomment>%1: the shortcut&apos;s name (&quot;Quick stage&quot;).</extracomment>
        <translation>Befehl für „%1“</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Copy the %1 command</source>
        <translation>Befehl für „%1“ kopieren</translation>
    </message>
    <message>
        <source>Press the new keys</source>
        <translation>Drücke die neuen Tasten</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset the %1 shortcut to %2</source>
        <extracomment>%1: the shortcut&apos;s name; %2: its default or current keys in words.</extracomment>
        <translation>Tastenkürzel „%1“ auf %2 zurücksetzen</translation>
    </message>
    <message>
        <source>Change the %1 shortcut, now %2</source>
        <translation>Tastenkürzel „%1“ ändern, derzeit %2</translation>
    </message>
    <message>
        <source>Cancel recording the %1 shortcut</source>
        <translation>Aufnahme des Tastenkürzels „%1“ abbrechen</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Wisp waits in the tray, ready for your shortcut.</source>
        <translation>Wisp wartet im Infobereich auf dein Tastenkürzel.</translation>
    </message>
    <message>
        <source>Start Wisp when you log in</source>
        <translation>Wisp bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Opens hidden; the windows come up with their shortcuts.</source>
        <translation>Startet ausgeblendet; die Fenster öffnen sich mit ihren Tastenkürzeln.</translation>
    </message>
    <message>
        <source>Could not read the login setting: %1</source>
        <extracomment>%1: the system&apos;s message.</extracomment>
        <translation>Die Anmeldeeinstellung konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Could not change the login setting: %1</source>
        <translation>Die Anmeldeeinstellung konnte nicht geändert werden: %1</translation>
    </message>
    <message>
        <source>Capture from git</source>
        <translation>Aus Git übernehmen</translation>
    </message>
    <message>
        <source>Each commit you make in these repositories is staged with its subject line.</source>
        <translation>Jeder Commit in diesen Repositorys wird mit seiner Betreffzeile vorgemerkt.</translation>
    </message>
    <message>
        <source>No repository yet. In one, run: wispctl git-hook install</source>
        <translation>Noch kein Repository. Führe darin aus: wispctl git-hook install</translation>
    </message>
    <message>
        <source>The hook is gone from this repository.</source>
        <translation>Der Hook ist aus diesem Repository entfernt.</translation>
    </message>
    <message>
        <source>Remove the hook from %1</source>
        <extracomment>%1: the repository&apos;s folder.</extracomment>
        <translation>Hook aus %1 entfernen</translation>
    </message>
    <message>
        <source>Remove the hook</source>
        <translation>Hook entfernen</translation>
    </message>
    <message>
        <source>Could not read the repositories: %1</source>
        <extracomment>%1: the system&apos;s message.</extracomment>
        <translation>Die Repositorys konnten nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Could not remove the hook: %1</source>
        <translation>Der Hook konnte nicht entfernt werden: %1</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Staging works offline; sign in to sync it.</source>
        <translation>Vormerken geht auch offline; melde dich an, um zu synchronisieren.</translation>
    </message>
    <message>
        <source>Signed in as @%1.</source>
        <extracomment>%1: the signed-in handle.</extracomment>
        <translation>Angemeldet als @%1.</translation>
    </message>
    <message>
        <source>API server</source>
        <translation>API-Server</translation>
    </message>
    <message>
        <source>Open Wisp on the web</source>
        <translation>Wisp im Web öffnen</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source>A nudge at the end of the day, so that no work goes unlogged.</source>
        <translation>Ein Hinweis am Ende des Tages, damit keine Arbeit unerfasst bleibt.</translation>
    </message>
    <message>
        <source>Remind me to log my work</source>
        <translation>Erinnere mich daran, meine Arbeit zu erfassen</translation>
    </message>
    <message>
        <source>Only on days when nothing was staged or committed.</source>
        <translation>Nur an Tagen, an denen nichts vorgemerkt oder committet wurde.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>Reminder time</source>
        <translation>Uhrzeit der Erinnerung</translation>
    </message>
    <message>
        <source>Reminder days</source>
        <translation>Tage der Erinnerung</translation>
    </message>
    <message>
        <source>Could not read the reminder: %1</source>
        <translation>Die Erinnerung konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Could not save the reminder: %1</source>
        <translation>Die Erinnerung konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Di</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Mi</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>So</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Montag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dienstag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mittwoch</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donnerstag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Freitag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Samstag</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sonntag</translation>
    </message>
    <message>
        <source>Remind on Monday</source>
        <translation>Am Montag erinnern</translation>
    </message>
    <message>
        <source>Remind on Tuesday</source>
        <translation>Am Dienstag erinnern</translation>
    </message>
    <message>
        <source>Remind on Wednesday</source>
        <translation>Am Mittwoch erinnern</translation>
    </message>
    <message>
        <source>Remind on Thursday</source>
        <translation>Am Donnerstag erinnern</translation>
    </message>
    <message>
        <source>Remind on Friday</source>
        <translation>Am Freitag erinnern</translation>
    </message>
    <message>
        <source>Remind on Saturday</source>
        <translation>Am Samstag erinnern</translation>
    </message>
    <message>
        <source>Remind on Sunday</source>
        <translation>Am Sonntag erinnern</translation>
    </message>
    <message>
        <source>Shortcuts are still loading. Try again in a moment.</source>
        <translation>Die Tastenkürzel werden noch geladen. Versuche es gleich noch einmal.</translation>
    </message>
    <message>
        <source>The shortcut could not be saved.</source>
        <translation>Das Tastenkürzel konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Quick stage</source>
        <translation>Schnell vormerken</translation>
    </message>
    <message>
        <source>A small bar to stage or commit without leaving what you are doing.</source>
        <translation>Eine kleine Leiste zum Vormerken oder Committen, ohne deine Arbeit zu verlassen.</translation>
    </message>
    <message>
        <source>Open Wisp</source>
        <translation>Wisp öffnen</translation>
    </message>
    <message>
        <source>This window, with everything you have staged.</source>
        <translation>Dieses Fenster, mit allem, was du vorgemerkt hast.</translation>
    </message>
    <message>
        <source>Hold Ctrl, Alt or Win and press a key. Esc cancels.</source>
        <extracomment>The key names (Ctrl, Alt, Win, Esc) stay as printed on the keys.</extracomment>
        <translation>Halte Strg, Alt oder Win gedrückt und drücke eine Taste. Esc bricht ab.</translation>
    </message>
    <message>
        <source>Hold Cmd, Ctrl or Option and press a key. Esc cancels.</source>
        <translation>Halte Cmd, Ctrl oder Option gedrückt und drücke eine Taste. Esc bricht ab.</translation>
    </message>
    <message>
        <source>Use a modifier (Cmd, Ctrl, Option or Alt) plus one key.</source>
        <translation>Nimm eine Zusatztaste (Cmd, Strg, Option oder Alt) und eine Taste.</translation>
    </message>
    <message>
        <source>That key cannot be used for a global shortcut.</source>
        <translation>Diese Taste kann nicht für ein systemweites Tastenkürzel verwendet werden.</translation>
    </message>
    <message>
        <source>Shift alone would block typing. Add Cmd, Ctrl, Option or Alt.</source>
        <translation>Umschalt allein würde das Tippen blockieren. Nimm Cmd, Strg, Option oder Alt dazu.</translation>
    </message>
    <message>
        <source>Quick stage and Open Wisp need different shortcuts.</source>
        <extracomment>The core refuses the same pair in these words too; both are shown translated.</extracomment>
        <translation>„Schnell vormerken“ und „Wisp öffnen“ brauchen verschiedene Tastenkürzel.</translation>
    </message>
    <message>
        <source>Cancelled. %1 stays %2.</source>
        <extracomment>Told to a screen reader when a recording ends. %1: the shortcut&apos;s name; %2: its keys in words.</extracomment>
        <translation>Abgebrochen. %1 bleibt %2.</translation>
    </message>
    <message>
        <source>%1 is now %2.</source>
        <translation>%1 ist jetzt %2.</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Wird geprüft…</translation>
    </message>
    <message>
        <source>Set them up once in your desktop; then they work from every app.</source>
        <translation>Richte sie einmal in deiner Arbeitsumgebung ein; dann wirken sie in jeder App.</translation>
    </message>
    <message>
        <source>Set up for me</source>
        <translation>Für mich einrichten</translation>
    </message>
    <message>
        <source>Add both commands to GNOME&apos;s custom shortcuts</source>
        <translation>Beide Befehle zu den eigenen Tastenkürzeln von GNOME hinzufügen</translation>
    </message>
    <message>
        <source>Remove them</source>
        <translation>Wieder entfernen</translation>
    </message>
    <message>
        <source>Remove the shortcuts Wisp added to GNOME</source>
        <translation>Die Tastenkürzel entfernen, die Wisp zu GNOME hinzugefügt hat</translation>
    </message>
    <message>
        <source>Added to GNOME&apos;s keyboard shortcuts: %1.</source>
        <extracomment>%1: the entries written, joined (&quot;Wisp: Quick stage on Ctrl+Alt+Space, Wisp: Open Wisp on Ctrl+Shift+L&quot;).</extracomment>
        <translation>Zu den Tastenkürzeln von GNOME hinzugefügt: %1.</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <extracomment>%1: the entry&apos;s name; %2: its keys.</extracomment>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <source>Removed the shortcuts Wisp added to GNOME.</source>
        <translation>Die Tastenkürzel, die Wisp zu GNOME hinzugefügt hatte, sind entfernt.</translation>
    </message>
    <message>
        <source>Could not set up the shortcuts: %1</source>
        <extracomment>%1: the system&apos;s message.</extracomment>
        <translation>Die Tastenkürzel konnten nicht eingerichtet werden: %1</translation>
    </message>
    <message>
        <source>Wisp waits in the background, ready for your shortcut.</source>
        <translation>Wisp wartet im Hintergrund, bereit für dein Tastenkürzel.</translation>
    </message>
    <message>
        <source>Wisp waits in the background, ready for the shortcuts you set up in your desktop. Starting Wisp again opens this window.</source>
        <translation>Wisp wartet im Hintergrund, bereit für die Tastenkürzel, die du in deiner Arbeitsumgebung eingerichtet hast. Startest du Wisp erneut, öffnet sich dieses Fenster.</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Quick stage</source>
        <translation>Schnell vormerken</translation>
    </message>
    <message>
        <source>Open Wisp</source>
        <translation>Wisp öffnen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Quit Wisp</source>
        <translation>Wisp beenden</translation>
    </message>
    <message>
        <source>A Wisp shortcut is not working</source>
        <translation>Ein Tastenkürzel von Wisp funktioniert nicht</translation>
    </message>
    <message>
        <source>%1 Open Settings to choose another shortcut.</source>
        <extracomment>%1: why the shortcut could not be taken, as a whole sentence.</extracomment>
        <translation>%1 Öffne die Einstellungen, um ein anderes Tastenkürzel zu wählen.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Set up Wisp&apos;s shortcuts in your desktop</source>
        <translation>Richte die Tastenkürzel von Wisp in deiner Arbeitsumgebung ein</translation>
    </message>
    <message>
        <source>This desktop does not let Wisp listen for keys in every app. Open Settings to add the shortcuts to your desktop&apos;s keyboard settings.</source>
        <translation>Diese Arbeitsumgebung lässt Wisp nicht in jeder App auf Tasten hören. Öffne die Einstellungen, um die Tastenkürzel zu den Tastatureinstellungen deiner Arbeitsumgebung hinzuzufügen.</translation>
    </message>
    <message>
        <source>Quick stage is on %1</source>
        <extracomment>%1: the keys Quick stage got instead of the usual ones, such as &quot;Ctrl+Alt+Space&quot;.</extracomment>
        <translation>Schnell vormerken liegt auf %1</translation>
    </message>
</context>
<context>
    <name>SignIn</name>
    <message>
        <source>Sign in to sync your staged logs.</source>
        <translation>Melde dich an, um deine vorgemerkten Einträge zu synchronisieren.</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Waiting for approval</source>
        <translation>Warten auf Bestätigung</translation>
    </message>
    <message>
        <source>Approve this code in your browser:</source>
        <translation>Bestätige diesen Code in deinem Browser:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Could not sign in</source>
        <translation>Anmeldung fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>Switchers</name>
    <message>
        <source>Switch firm</source>
        <translation>Firma wechseln</translation>
    </message>
    <message>
        <source>Firm: %1. Switch firm</source>
        <extracomment>%1: the active firm&apos;s name.</extracomment>
        <translation>Firma: %1. Firma wechseln</translation>
    </message>
    <message>
        <source>Firms</source>
        <translation>Firmen</translation>
    </message>
    <message>
        <source>Switch project</source>
        <translation>Projekt wechseln</translation>
    </message>
    <message>
        <source>Project: %1. Switch project</source>
        <extracomment>%1: the active project&apos;s name.</extracomment>
        <translation>Projekt: %1. Projekt wechseln</translation>
    </message>
    <message>
        <source>Just you</source>
        <translation>Nur du</translation>
    </message>
    <message>
        <source>No project</source>
        <translation>Kein Projekt</translation>
    </message>
</context>
<context>
    <name>Sync</name>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Syncing</source>
        <translation>Synchronisiert</translation>
    </message>
    <message>
        <source>Sync error</source>
        <translation>Fehler beim Synchronisieren</translation>
    </message>
    <message numerus="yes">
        <source>%n waiting</source>
        <extracomment>How many changes wait to be sent.</extracomment>
        <translation>
            <numerusform>%n wartet</numerusform>
            <numerusform>%n warten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Offline, %n waiting</source>
        <translation>
            <numerusform>Offline, %n wartet</numerusform>
            <numerusform>Offline, %n warten</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing staged today. What did you work on?</source>
        <translation>Heute noch nichts vorgemerkt. Woran hast du gearbeitet?</translation>
    </message>
    <message>
        <source>Stage now</source>
        <translation>Jetzt vormerken</translation>
    </message>
    <message>
        <source>The system reports no network. Wisp still tries the server once a minute, and when you press Retry.</source>
        <extracomment>The offline chip&apos;s tooltip.</extracomment>
        <translation>Das System meldet kein Netzwerk. Wisp versucht den Server trotzdem einmal pro Minute und wenn du auf „Erneut versuchen“ drückst.</translation>
    </message>
</context>
<context>
    <name>Time</name>
    <message>
        <source>now</source>
        <translation>jetzt</translation>
    </message>
    <message numerus="yes">
        <source>%nm</source>
        <extracomment>Compact ages: minutes, hours and days, as short as the language allows.</extracomment>
        <translation>
            <numerusform>%n Min.</numerusform>
            <numerusform>%n Min.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nh</source>
        <translation>
            <numerusform>%n Std.</numerusform>
            <numerusform>%n Std.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nd</source>
        <translation>
            <numerusform>%n T.</numerusform>
            <numerusform>%n T.</numerusform>
        </translation>
    </message>
    <message>
        <source>just now</source>
        <translation>gerade eben</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>gestern</translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation>morgen</translation>
    </message>
    <message numerus="yes">
        <source>%1 minutes ago</source>
        <extracomment>%1: the number, grouped as the language writes it; the form follows the count.</extracomment>
        <translation>
            <numerusform>vor %1 Minute</numerusform>
            <numerusform>vor %1 Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 hours ago</source>
        <translation>
            <numerusform>vor %1 Stunde</numerusform>
            <numerusform>vor %1 Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 days ago</source>
        <translation>
            <numerusform>vor %1 Tag</numerusform>
            <numerusform>vor %1 Tagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %1 minutes</source>
        <translation>
            <numerusform>in %1 Minute</numerusform>
            <numerusform>in %1 Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %1 hours</source>
        <translation>
            <numerusform>in %1 Stunde</numerusform>
            <numerusform>in %1 Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %1 days</source>
        <translation>
            <numerusform>in %1 Tag</numerusform>
            <numerusform>in %1 Tagen</numerusform>
        </translation>
    </message>
</context>
</TS>
