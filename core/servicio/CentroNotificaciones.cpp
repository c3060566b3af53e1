/*
 * Hands out one notification centre, built on the first call.
 */
#include "CentroNotificaciones.h"

CentroNotificaciones &CentroNotificaciones::shared()
{
    static CentroNotificaciones centro;
    return centro;
}
