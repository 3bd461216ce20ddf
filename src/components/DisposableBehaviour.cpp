// DisposableBehaviour is defined in its header; this unit keeps the folder a library of its own.
#include "components/DisposableBehaviour.h"
