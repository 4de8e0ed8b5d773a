#pragma once
// The offscreen platform warns on every window mask and opacity it cannot
// show; those warnings say nothing about the code under test.

void SilencePlatformWarnings();
