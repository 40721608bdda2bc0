// placeholder until the codec lands
#include "books/bookcodec.h"
