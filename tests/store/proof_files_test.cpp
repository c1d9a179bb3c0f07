// Stored copies of proof files, and the rule that reading and removing stay inside the folder.
#include "store_fixture.h"

using namespace wisp;
using wisp::testing::StoreTest;
namespace fs = std::filesystem;

// Fixture for proof_file_store, proof_file_read and proof_file_remove, run through the dispatcher.
// Stored files land in m_home/proofs, and m_home sits directly under m_root, so proofs/../.. is
// m_root. Tests put bait files at those outer levels and then check that they were neither
// returned nor changed.
class ProofFiles : public StoreTest {
protected:
    // The request is built by hand because the file's bytes travel as the raw body and its name
    // and token as headers, where call() sends JSON arguments. The response is returned unchecked,
    // so a caller can expect either a value or an error.
    bridge::Response store(const std::string& bytes, std::map<std::string, std::string> headers) const {
        bridge::Request r;
        r.command = "proof_file_store";
        r.body = bytes;
        r.headers = std::move(headers);
        return m_commands.dispatch(r);
    }

    fs::path proofs() const { return m_home / "proofs"; }
};

TEST_F(ProofFiles, StoreNamesTheCopyAfterTheTokenAndTheSafeName) {
    struct Case {
        std::map<std::string, std::string> headers;
        const char* file_name;
    };
    // The name is percent-decoded first, then unsafe characters turn into underscores one for one
    // and leading dots are dropped. "Q3%20report%20(final).pdf" decodes to "Q3 report
    // (final).pdf"; the space and the bracket before "final" give two underscores. A decoded é is
    // one character and gives one underscore although it is two bytes. A "%" without two hex
    // digits after it stays a plain character, so "50%off%2" becomes "50_off_2". When nothing is
    // left, as with "...", the name is "file".
    const Case cases[] = {
        {{{"x-file-name", "Q3%20report%20(final).pdf"}, {"x-unique", "u1"}}, "u1-Q3_report__final_.pdf"},
        {{{"x-file-name", "..."}, {"x-unique", "u2"}}, "u2-file"},
        {{{"x-file-name", ""}, {"x-unique", "u3"}}, "u3-file"},
        {{{"x-unique", "u4"}}, "u4-file"},
        {{{"x-file-name", ".env"}, {"x-unique", "u5"}}, "u5-env"},
        {{{"x-file-name", "r%C3%A9sum%C3%A9.pdf"}, {"x-unique", "u6"}}, "u6-r_sum_.pdf"},
        {{{"x-file-name", "50%off%2"}, {"x-unique", "u7"}}, "u7-50_off_2"},
        {{{"x-file-name", "bad%FFbyte"}, {"x-unique", "u8"}}, "u8-bad_byte"},
        {{{"x-file-name", "tab\there"}, {"x-unique", "u9"}}, "u9-tab_here"},
        {{{"x-file-name", "caf\xc3\xa9.txt"}, {"x-unique", "u10"}}, "u10-file"}, // not visible ASCII: missing
        {{{"x-file-name", "a.txt"}, {"x-unique", "\xc3\xa9"}}, "-a.txt"},
        {{{"x-file-name", "a.txt"}}, "-a.txt"},
        // The token ends up in a file name, so it cannot lead out of the folder.
        {{{"x-file-name", "a.txt"}, {"x-unique", "../../escaped"}}, "______escaped-a.txt"},
        {{{"x-file-name", "%2e%2e%2fup"}, {"x-unique", "u11"}}, "u11-_up"},
    };
    for (const auto& c : cases) {
        // The explicit length 2 keeps the NUL byte, at which a plain literal would end. With the
        // 0xff after it, the comparison fails if the bytes are ever handled as a C string or
        // re-encoded as text.
        const std::string bytes = std::string("bytes of ") + c.file_name + std::string("\0\xff", 2);
        auto r = store(bytes, c.headers);
        ASSERT_EQ(r.kind(), bridge::Response::Kind::Value) << c.file_name << ": " << r.text();
        EXPECT_EQ(r.json(), (proofs() / c.file_name).string());
        EXPECT_EQ(read_file(proofs() / c.file_name), bytes);
    }
    // Counting the folder's entries also catches a temporary file left beside the copies: 14 cases
    // must give exactly 13 files.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(proofs()))
        ++files;
    EXPECT_EQ(files, std::size(cases) - 1); // "-a.txt" was written twice
    // This is where the token "../../escaped" would have led had it been joined to the folder
    // unchanged.
    EXPECT_FALSE(fs::exists(m_root / "escaped-a.txt"));
}

TEST_F(ProofFiles, ANameTooLongForTheFileSystemIsShortenedKeepingItsExtension) {
    // The token is 36 bytes and the dash makes the prefix 37, which leaves 218 of a file name's
    // 255 bytes for the name itself.
    const std::string unique = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string prefix = unique + "-";
    const std::string long_stem(300, 'n');
    struct Case {
        std::string name;
        std::string stored;
    };
    // With ".pdf" kept, 255 - 37 - 4 = 214 bytes of the stem remain. For ".tar.gz" only ".gz"
    // counts as the extension, so 215 bytes of the stem remain and ".tar" is cut off with the
    // rest. The token is never shortened, since it is what keeps copies of equal names apart.
    const Case cases[] = {
        {long_stem + ".pdf", prefix + long_stem.substr(0, 255 - prefix.size() - 4) + ".pdf"},
        {long_stem + ".tar.gz", prefix + long_stem.substr(0, 255 - prefix.size() - 3) + ".gz"},
        {long_stem, prefix + long_stem.substr(0, 255 - prefix.size())},
        // What follows the last dot is no extension when it is long.
        {"a." + long_stem, prefix + ("a." + long_stem).substr(0, 255 - prefix.size())},
        {std::string(218, 'k'), prefix + std::string(218, 'k')}, // fits exactly as it is
    };
    for (const auto& c : cases) {
        auto r = store("bytes", {{"x-file-name", c.name}, {"x-unique", unique}});
        ASSERT_EQ(r.kind(), bridge::Response::Kind::Value) << c.name.size() << ": " << r.text();
        EXPECT_EQ(r.json(), (proofs() / c.stored).string()) << c.name.size();
        EXPECT_LE(c.stored.size(), 255u);
        EXPECT_EQ(read_file(proofs() / c.stored), "bytes");
    }
}

TEST_F(ProofFiles, ABodyReadPieceByPieceIsStoredWholeAndAFailedReadLeavesNothing) {
    // The three pieces make 12 + 70000 + 5 = 70017 bytes. The middle one alone is larger than 64
    // KiB, so the pieces arrive in very uneven sizes.
    const std::vector<std::string> pieces = {"first piece ", std::string(70000, 'x'), " last"};
    std::size_t next = 0;
    bridge::Request r;
    r.command = "proof_file_store";
    r.headers = {{"x-file-name", "big.bin"}, {"x-unique", "u"}};
    // An empty view marks the end of the body, which is what the source returns once next reaches
    // 3. The views point into pieces, so that vector must stay alive and unchanged until dispatch
    // returns.
    r.body_source = [&]() -> Result<std::string_view> {
        return next < pieces.size() ? std::string_view(pieces[next++]) : std::string_view();
    };
    auto stored = m_commands.dispatch(r);
    ASSERT_EQ(stored.kind(), bridge::Response::Kind::Value) << stored.text();
    EXPECT_EQ(read_file(proofs() / "u-big.bin"), pieces[0] + pieces[1] + pieces[2]);

    // A new token gives the failing store a target name of its own, so the good copy cannot hide a
    // leftover from it.
    r.headers["x-unique"] = "broken";
    r.body_source = []() -> Result<std::string_view> { return fail("Input/output error"); };
    auto failed = m_commands.dispatch(r);
    EXPECT_EQ(failed.kind(), bridge::Response::Kind::Error);
    EXPECT_EQ(failed.text(), "Input/output error");
    // The whole folder is listed rather than one name tested, so a partial file under a temporary
    // name would show up too.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(proofs()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"u-big.bin"});
}

TEST_F(ProofFiles, StoringAgainReplacesAndAJsonBodyIsRefused) {
    // The first version is the longer one on purpose: overwriting it in place without truncating
    // would leave its tail after "second".
    store("first version, longer", {{"x-file-name", "a.txt"}, {"x-unique", "u"}});
    store("second", {{"x-file-name", "a.txt"}, {"x-unique", "u"}});
    EXPECT_EQ(read_file(proofs() / "u-a.txt"), "second");

    // This request carries JSON arguments and no body. It must be refused before a file is
    // created, even though its headers alone would name a valid copy.
    bridge::Request json_call;
    json_call.command = "proof_file_store";
    json_call.args = {{"bytes", "abc"}};
    json_call.headers = {{"x-file-name", "b.txt"}, {"x-unique", "u"}};
    auto r = m_commands.dispatch(json_call);
    EXPECT_EQ(r.kind(), bridge::Response::Kind::Error);
    EXPECT_EQ(r.text(), "Expected the file bytes.");
    EXPECT_FALSE(fs::exists(proofs() / "u-b.txt"));

    // An empty body sent as bytes is a valid file of size 0. Only the call with JSON arguments is
    // refused, so emptiness by itself must not be the test for a missing body.
    EXPECT_EQ(store("", {{"x-file-name", "empty"}, {"x-unique", "u"}}).kind(), bridge::Response::Kind::Value);
    EXPECT_EQ(fs::file_size(proofs() / "u-empty"), 0u);
}

TEST_F(ProofFiles, ReadAnswersStoredBytesAndNothingOutsideTheFolder) {
    // The visible characters and escapes add up to 14 bytes; length 15 also takes in the literal's
    // closing NUL. The stored file therefore has a NUL inside it and another at its very end, and
    // both must come back.
    const std::string bytes("%PDF\0\x01\xfe binary", 15);
    const std::string path = store(bytes, {{"x-file-name", "a.pdf"}, {"x-unique", "u"}}).json();
    auto r = call("proof_file_read", {{"path", path}});
    ASSERT_EQ(r.kind(), bridge::Response::Kind::Bytes) << r.text();
    EXPECT_EQ(r.text(), bytes);

    write_file(m_root / "secret.txt", "secret");
    // This sibling's path starts with the same text as the proofs folder's, so a check that
    // compares plain string prefixes, without a separator, would let it through.
    fs::create_directories(m_home / "proofs-evil");
    write_file(m_home / "proofs-evil" / "x.txt", "evil");
    fs::create_symlink(m_root / "secret.txt", proofs() / "link-out");
    fs::create_symlink(proofs() / "u-a.pdf", m_root / "link-in"); // outside, but leads inside

    struct Case {
        std::string path;
        std::string message;
    };
    // Containment is decided on the resolved path, so ".." parts and links are followed before the
    // comparison. Paths that pass it still fail with the system's own text: the folder itself is
    // inside but is a directory, and "missing.pdf" is simply not there.
    const Case cases[] = {
        {(proofs() / ".." / ".." / "secret.txt").string(), "That file is outside the Wisp proofs folder."},
        {(proofs() / "link-out").string(), "That file is outside the Wisp proofs folder."},
        {(m_home / "proofs-evil" / "x.txt").string(), "That file is outside the Wisp proofs folder."},
        {(m_root / "secret.txt").string(), "That file is outside the Wisp proofs folder."},
        {(proofs() / "missing.pdf").string(), "No such file or directory"},
        {proofs().string(), "Is a directory"},
        {"", "No such file or directory"},
    };
    for (const auto& c : cases) {
        auto refused = call("proof_file_read", {{"path", c.path}});
        EXPECT_EQ(refused.kind(), bridge::Response::Kind::Error) << c.path;
        EXPECT_EQ(refused.text(), c.message) << c.path;
    }
    // The reverse of "link-out": the link lies outside, but what it resolves to is a stored copy,
    // so reading it is allowed.
    EXPECT_EQ(call("proof_file_read", {{"path", (m_root / "link-in").string()}}).text(), bytes);
    // A relative path is taken from the working directory, like any other path.
    EXPECT_EQ(call("proof_file_read", {{"path", fs::relative(path).string()}}).text(), bytes);
}

TEST_F(ProofFiles, RemoveDeletesOnlyFilesInsideTheFolderAndNeverFails) {
    const std::string path = store("x", {{"x-file-name", "a.pdf"}, {"x-unique", "u"}}).json();
    write_file(m_root / "secret.txt", "secret");
    fs::create_directories(m_home / "proofs-evil");
    write_file(m_home / "proofs-evil" / "x.txt", "evil");
    fs::create_symlink(m_root / "secret.txt", proofs() / "link-out");
    fs::create_directories(proofs() / "sub");

    // Each refusal is silent: the answer is null, the same as after a real removal, so a caller
    // cannot tell from it whether a file was deleted. The subfolder is empty and inside, yet
    // stays, because only files are removed.
    for (const fs::path& p :
         {proofs() / ".." / ".." / "secret.txt", proofs() / "link-out", m_home / "proofs-evil" / "x.txt",
          proofs() / "missing", proofs() / "sub", proofs(), fs::path()})
        EXPECT_EQ(ok("proof_file_remove", {{"path", p.string()}}), nullptr) << p;
    EXPECT_EQ(read_file(m_root / "secret.txt"), "secret");
    EXPECT_EQ(read_file(m_home / "proofs-evil" / "x.txt"), "evil");
    EXPECT_TRUE(fs::is_directory(proofs() / "sub"));

    EXPECT_EQ(ok("proof_file_remove", {{"path", path}}), nullptr);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ok("proof_file_remove", {{"path", path}}), nullptr);

    // No proofs folder at all: still nothing to report, and none is created.
    fs::remove_all(proofs());
    EXPECT_EQ(ok("proof_file_remove", {{"path", path}}), nullptr);
    EXPECT_FALSE(fs::exists(proofs()));
}

TEST_F(ProofFiles, FileSystemFailuresPassThroughAsTheirMessages) {
    write_file(m_root / "plain-file", "x");
    // With the home set to a regular file, no folder can exist below it, so creating or resolving
    // "proofs" fails with ENOTDIR. The variable is changed after the fixture is set up, so the
    // commands must look the home up when they run.
    setenv("WISP_HOME_DIR", (m_root / "plain-file").c_str(), 1);
    EXPECT_EQ(store("x", {{"x-file-name", "a"}, {"x-unique", "u"}}).text(), "Not a directory");
    // The path is outside the folder, yet the answer is not the "outside" message: the folder
    // itself cannot be resolved, and that error comes first.
    EXPECT_EQ(error("proof_file_read", {{"path", "/etc/hostname"}}), "Not a directory");
}

// Hostile names and paths (".." parts, links to files and folders, a link already at the target
// name, a sibling folder with the same prefix, very long names, bytes that are not UTF-8): nothing
// outside the proofs folder is read, written or removed.
TEST_F(ProofFiles, NothingOutsideTheFolderIsReadWrittenOrRemoved) {
    // The folder must exist before any store runs, because the links below are planted in it.
    fs::create_directories(proofs());
    fs::create_directories(m_root / "outside-dir");
    fs::create_directories(m_home / "proofs-sibling");
    write_file(m_root / "outside.txt", "outside");
    write_file(m_root / "outside-dir" / "u2-a.txt", "outside dir");
    write_file(m_home / "proofs-sibling" / "x.txt", "sibling");
    write_file(m_root / std::string("odd-\xff\xfe.txt"), "odd bytes");
    fs::create_symlink(m_root / "outside.txt", proofs() / "u1-a.txt"); // at the name a store will use
    fs::create_symlink(m_root / "outside-dir", proofs() / "dir-link");
    fs::create_symlink(m_root / "outside.txt", proofs() / "file-link");
    fs::create_symlink(m_root / std::string("odd-\xff\xfe.txt"), proofs() / std::string("odd-\xff.txt"));

    // Everything outside the folder, as it must stay.
    auto outside = [&] {
        // Maps each path to its contents, or to "-> target" for a link. A changed, removed or
        // newly created file makes two snapshots differ; directories themselves are not recorded.
        std::map<std::string, std::string> files;
        for (auto it = fs::recursive_directory_iterator(m_root); it != fs::recursive_directory_iterator();
             ++it) {
            if (it->path() == proofs()) {
                // This cancels the descent that the loop's ++it would otherwise make into the
                // folder, whose contents are meant to change.
                it.disable_recursion_pending();
                continue;
            }
            // Links are tested first because is_regular_file() follows them: a link to a file
            // would otherwise be recorded by its target's contents, and retargeting it to an equal
            // file would go unnoticed.
            if (it->is_symlink())
                files[it->path().string()] = "-> " + fs::read_symlink(it->path()).string();
            else if (it->is_regular_file())
                files[it->path().string()] = read_file(it->path());
        }
        return files;
    };
    const auto before = outside();

    // Stores: the link at the target name is replaced by the new copy, never written through.
    const std::string long_name(5000, 'n');
    const std::map<std::string, std::string> stores[] = {
        {{"x-file-name", "a.txt"}, {"x-unique", "u1"}},
        {{"x-file-name", "a.txt"}, {"x-unique", "../outside-dir/u2"}},
        {{"x-file-name", "%2e%2e%2f%2e%2e%2foutside.txt"}, {"x-unique", "u3"}},
        {{"x-file-name", long_name}, {"x-unique", "u4"}},
        {{"x-file-name", "%FF%FE%2F..%2F"}, {"x-unique", "u5"}},
        {{"x-file-name", "dir-link"}, {"x-unique", "../proofs"}},
    };
    for (const auto& headers : stores) {
        auto r = store("new bytes", headers);
        // Either outcome is accepted for these names, as long as a stored copy lies directly in
        // the folder and a refusal comes from the name's length alone.
        if (r.kind() == bridge::Response::Kind::Value)
            EXPECT_EQ(fs::path(r.json().get<std::string>()).parent_path(), proofs());
        else
            EXPECT_EQ(r.text(), "File name too long");
    }
    EXPECT_FALSE(fs::is_symlink(proofs() / "u1-a.txt"));
    EXPECT_EQ(read_file(proofs() / "u1-a.txt"), "new bytes");
    // rfind() with position 0 can match only at the start, so this is a "starts with" test for the
    // temporary names.
    for (const auto& entry : fs::directory_iterator(proofs()))
        EXPECT_NE(entry.path().filename().string().rfind(".wisp-", 0), 0u) << "left behind: " << entry.path();

    // Reads and removals of every kind of path that leads out.
    const std::string paths[] = {
        (proofs() / ".." / ".." / "outside.txt").string(),
        (proofs() / "file-link").string(),
        (proofs() / "dir-link" / "u2-a.txt").string(),
        (m_home / "proofs-sibling" / "x.txt").string(),
        (proofs() / std::string("odd-\xff.txt")).string(),
        (m_root / std::string("odd-\xff\xfe.txt")).string(),
        proofs().string() + "/../proofs-sibling/x.txt",
        proofs().string() + std::string(4096, '/') + "x",
        std::string("\xff\xfe"),
    };
    // The reasons differ from path to path, from leading outside to being too long, so only the
    // kind is checked here. Reading must report an error, while removal must answer normally and
    // do nothing outside.
    for (const auto& p : paths) {
        auto read = call("proof_file_read", {{"path", p}});
        EXPECT_EQ(read.kind(), bridge::Response::Kind::Error) << p;
        EXPECT_EQ(call("proof_file_remove", {{"path", p}}).kind(), bridge::Response::Kind::Value) << p;
    }
    EXPECT_EQ(outside(), before);
}
