#pragma once
// Placeholder until the window arrives.
