#pragma once
// Tables pasted into topics become databases shown as grids.

class ITopicTables;

ITopicTables& DatabaseTables();
