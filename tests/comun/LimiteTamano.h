#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, no file of this process may grow past `bytes`: the write that would cross the
// limit takes what fits, and the next one fails with EFBIG, as on a disk that fills up partway.
// SIGXFSZ, which would end the process, is ignored meanwhile. Only the soft limit is lowered, so
// the one held before comes back when this ends.
class LimiteTamano
{
public:
    explicit LimiteTamano(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_antes);
        m_senal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit nuevo {bytes, m_antes.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &nuevo);
    }
    ~LimiteTamano()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_senal);
    }
    LimiteTamano(const LimiteTamano &) = delete;
    LimiteTamano &operator=(const LimiteTamano &) = delete;

private:
    rlimit m_antes {};
    void (*m_senal)(int) = SIG_DFL;
};
