// The one cookie store of the process. Every request of the HTTP client sends
// and receives its cookies through it, so a login followed by page requests
// stays logged in; it is loaded from and saved to the user's cookie file, so
// later runs of the program stay logged in too.
#pragma once

#include <curl/curl.h>

#include <string>

namespace sysutil {

// True once the transfer library is initialised for the process.
bool curlReady();

// The cookie file: QUORVANE_COOKIE_FILE when set, otherwise
// $XDG_DATA_HOME/quorvane/cookies.txt (by default ~/.local/share/quorvane/).
// Empty when no home folder is known; cookies then live for the process only.
std::string cookieFilePath();

class CookieStore {
  public:
    // The store of the process, loaded from the cookie file on first use. Null
    // when the transfer library cannot be set up.
    static CookieStore* instance();

    ~CookieStore();
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // Lets a transfer handle send and receive cookies through the store.
    void attach(CURL* easy);
    // Writes the store to the cookie file (readable only by the user) when it
    // changed since it was last read or written. Failures leave the file alone.
    void save(CURL* easy);

  private:
    CookieStore();

    CURLSH* share_ = nullptr;
    std::string path_;
    std::string savedText_;
};

}  // namespace sysutil
