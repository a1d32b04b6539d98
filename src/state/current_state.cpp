/*
 * Defines the program's shared state objects, which begin with their types' default values.
 */
#include "state/current_state.h"

FileState Files;
EditorState Editor;
