// The system's OpenGL 1.x headers.
#pragma once

#include <GL/gl.h>
