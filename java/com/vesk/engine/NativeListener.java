package com.vesk.engine;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * Behind every listener object that native code hands to Java: each call of an interface method
 * goes to native code by method name, on the calling thread. The native side finds its handler by
 * id; a listener whose native side has gone drops the call there.
 */
final class NativeListener implements InvocationHandler {
    private static final Object[] NO_ARGUMENTS = new Object[0];

    private final long id;

    private NativeListener(long id) {
        this.id = id;
    }

    static Object create(String interfaceName, long id) throws ClassNotFoundException {
        Class<?> type = Class.forName(interfaceName, false, NativeListener.class.getClassLoader());
        if (!type.isInterface()) {
            throw new IllegalArgumentException(interfaceName + " is not an interface");
        }
        for (Method method : type.getMethods()) {
            if (method.getReturnType() != void.class) {
                // Native handlers answer nothing, and a proxy cannot return null for a value.
                throw new IllegalArgumentException(
                        interfaceName + "." + method.getName() + " returns a value");
            }
        }
        return Proxy.newProxyInstance(
                type.getClassLoader(), new Class<?>[] {type}, new NativeListener(id));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        // The methods of Object keep their usual meaning: identity, so a listener can sit in a
        // set or be logged without reaching native code.
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "equals":
                    return proxy == args[0];
                case "hashCode":
                    return System.identityHashCode(proxy);
                default:
                    return "NativeListener#" + id;
            }
        }
        deliver(id, method.getName(), args == null ? NO_ARGUMENTS : args);
        return null;
    }

    private static native void deliver(long id, String method, Object[] args);
}
