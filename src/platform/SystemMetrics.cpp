/*
 * Hands out the installed metrics, or a local default with the classic values when none is set.
 */
#include "platform/SystemMetrics.h"

namespace {
const SystemMetrics classicMetrics;
const SystemMetrics *installedMetrics = nullptr;
} // namespace

const SystemMetrics &SystemMetrics::current()
{
    return installedMetrics ? *installedMetrics : classicMetrics;
}

void SystemMetrics::install(const SystemMetrics *metrics)
{
    installedMetrics = metrics;
}
