/*
 * Defines the one global catalogue that Info.h declares.
 */
#include "catalogue/Info.h"

Info info;
