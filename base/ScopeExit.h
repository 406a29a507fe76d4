#pragma once

#include <exception>
#include <utility>

namespace base {

// Runs a clean-up when the scope ends: always (onExit) or only when it ends by a failure
// (onFailure), in place of try / clean up / rethrow.
template <typename F> class ScopeExit
{
public:
    ScopeExit(F f, bool onlyOnFailure)
        : m_f(std::move(f)), m_onlyOnFailure(onlyOnFailure), m_failures(std::uncaught_exceptions())
    {}
    ~ScopeExit() noexcept(false)
    {
        if (m_dismissed) return;
        const bool failing = std::uncaught_exceptions() > m_failures;
        if (failing || !m_onlyOnFailure) {
            if (failing) {
                try {
                    m_f(); // a clean-up that fails while unwinding must not end the process
                } catch (...) {}
            } else {
                m_f();
            }
        }
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    // The scope's work stands: no clean-up.
    void dismiss() { m_dismissed = true; }

private:
    F m_f;
    bool m_onlyOnFailure;
    int m_failures;
    bool m_dismissed = false;
};

template <typename F> [[nodiscard]] ScopeExit<F> onExit(F f)
{
    return ScopeExit<F>(std::move(f), false);
}

template <typename F> [[nodiscard]] ScopeExit<F> onFailure(F f)
{
    return ScopeExit<F>(std::move(f), true);
}

} // namespace base
