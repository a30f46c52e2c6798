#pragma once
// A worker thread that runs one function; joined when it goes.

#include "foundation/Threads.h"

#include <functional>
#include <utility>

class FuncWorker : public ThKvw
{
public:
    explicit FuncWorker(std::function<void()> body) : m_body(std::move(body)) {}
    ~FuncWorker() override { Join(); }

protected:
    int Run() override
    {
        m_body();
        return 0;
    }

private:
    std::function<void()> m_body;
};
