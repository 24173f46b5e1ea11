// The system's OpenGL 1.x and GLU headers.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
