/*
 * Keeps the process's cookies in one libcurl share handle and persists them to a file. curlReady
 * sets up libcurl once, and instance builds the store only after that succeeds. On construction
 * the store loads the cookie file into the share through a short-lived handle and remembers that
 * text. attach connects each transfer handle to the share. save reads the share's cookies back
 * through any attached handle and rewrites the file atomically, but only when the text differs
 * from what was last read or written.
 */
#include "http/cookie_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace sysutil {
namespace {

struct CurlGlobal {
    // Records whether global setup succeeded, and cleanup runs only in that case.
    bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    ~CurlGlobal() {
        if (ready) {
            curl_global_cleanup();
        }
    }
};

// One lock for each kind of shared data; only cookies are shared.
std::array<std::mutex, CURL_LOCK_DATA_LAST> shareLocks;

// libcurl passes the kind of data it touches, and each kind indexes its own mutex.
void lockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    shareLocks[static_cast<size_t>(data)].lock();
}

void unlockShare(CURL*, curl_lock_data data, void*) {
    shareLocks[static_cast<size_t>(data)].unlock();
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return home;
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

// Creates the folders of the path that are missing, readable only by the user.
void createParentFolders(const std::string& path) {
    // The search starts after the first character, so an absolute path never asks for an empty
    // folder name. For /a/b/c.txt it creates /a and then /a/b, never the file itself. It gives up
    // at the first error other than an existing folder.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return;
        }
    }
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file at once: a reader never sees half a file.
bool replaceFile(const std::string& path, const std::string& text) {
    createParentFolders(path);
    // The temporary file sits beside the target, so rename swaps it in within one file system.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    bool ok = fchmod(fd, 0600) == 0 && writeAll(fd, text);
    // close runs even when writing failed, and a failing close also fails the save.
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0) {
        return true;
    }
    unlink(temporary.c_str());
    return false;
}

// The cookies of the store in the cookie-file format, one line each.
std::string cookieText(CURL* easy) {
    struct curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &cookies) != CURLE_OK) {
        return {};
    }
    std::string text;
    for (struct curl_slist* line = cookies; line; line = line->next) {
        text += line->data;
        text += '\n';
    }
    curl_slist_free_all(cookies);
    return text;
}

constexpr const char* kFileHeader = "# Netscape HTTP Cookie File\n";

}  // namespace

bool curlReady() {
    static CurlGlobal global;
    return global.ready;
}

std::string cookieFilePath() {
    if (const char* file = std::getenv("QUORVANE_COOKIE_FILE"); file && file[0] != '\0') {
        return file;
    }
    std::string dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        dataHome = xdg;
    } else {
        const std::string home = homeFolder();
        if (home.empty()) {
            return {};
        }
        dataHome = home + "/.local/share";
    }
    return dataHome + "/quorvane/cookies.txt";
}

CookieStore* CookieStore::instance() {
    if (!curlReady()) {
        return nullptr;
    }
    static CookieStore store;
    // Built once. If the share could not be made, every later call also returns null.
    return store.share_ ? &store : nullptr;
}

// The path is fixed at first use, so later changes to the environment are ignored.
CookieStore::CookieStore() : path_(cookieFilePath()) {
    share_ = curl_share_init();
    if (!share_) {
        return;
    }
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lockShare);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlockShare);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    if (path_.empty() || access(path_.c_str(), R_OK) != 0) {
        return;
    }
    // Read the saved cookies into the store now, with a handle of its own.
    if (CURL* easy = curl_easy_init()) {
        curl_easy_setopt(easy, CURLOPT_SHARE, share_);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, path_.c_str());
        // RELOAD reads the cookie file into the share immediately instead of waiting for the first
        // transfer.
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "RELOAD");
        // This text is the baseline for save, so a run that changes no cookie never rewrites the
        // file.
        savedText_ = cookieText(easy);
        curl_easy_cleanup(easy);
    }
}

CookieStore::~CookieStore() {
    if (share_) {
        curl_share_cleanup(share_);
    }
}

void CookieStore::attach(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_SHARE, share_);
    // The empty file name turns the cookie engine on without reading a file.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

void CookieStore::save(CURL* easy) {
    // One lock serialises saves from all threads, covering both the comparison and the update of
    // savedText_.
    static std::mutex saving;
    std::lock_guard<std::mutex> lock(saving);
    if (path_.empty()) {
        return;
    }
    std::string text = cookieText(easy);
    if (text == savedText_) {
        return;
    }
    if (replaceFile(path_, kFileHeader + text)) {
        // The baseline advances only after a successful write, so a failed save is retried on the
        // next call.
        savedText_ = std::move(text);
    }
}

}  // namespace sysutil
