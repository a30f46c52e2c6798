#pragma once
// The start-up guide's table: what a new user wants to do, and how to do it (lines separated by
// CR LF).

struct CGuideTask
{
    const char* task;
    const char* instructions;
};

constexpr int kGuideTaskCount = 14;
extern const CGuideTask kGuideTasks[kGuideTaskCount];
