// libcurl's process-wide set-up and the cookie jar that every download of the process
// shares.
#pragma once

#include <curl/curl.h>

#include <mutex>

namespace lumio {

// Made on first use and never torn down, so a download still running while the
// process ends never meets a destroyed jar.
class SharedCookieJar {
public:
    static CURLSH* Handle()
    {
        static SharedCookieJar* const jar = new SharedCookieJar();
        return jar->share_;
    }

private:
    SharedCookieJar()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<SharedCookieJar*>(self)->locks_[data].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<SharedCookieJar*>(self)->locks_[data].unlock();
    }

    CURLSH* share_ = nullptr;
    std::mutex locks_[CURL_LOCK_DATA_LAST];
};

} // namespace lumio
