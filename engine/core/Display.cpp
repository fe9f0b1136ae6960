/*
 * Keeps one screen size for the whole process, raising any width or height below 1 to 1.
 */
#include "engine/core/Display.h"

namespace engine {

namespace {
int g_width = 1366;
int g_height = 768;
}  // namespace

int Display::width() { return g_width; }
int Display::height() { return g_height; }
void Display::setSize(int width, int height) {
    g_width = width > 0 ? width : 1;
    g_height = height > 0 ? height : 1;
}

}  // namespace engine
