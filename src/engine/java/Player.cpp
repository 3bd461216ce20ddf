/*
 * Finds the player class by name, then reads its static activity field.
 */
#include "engine/java/Player.h"

#include "engine/java/Class.h"

namespace engine::java {

Activity CurrentActivity() {
    return Class::Find(kPlayerClassName).GetStatic<Activity>(kCurrentActivityField);
}

}  // namespace engine::java
