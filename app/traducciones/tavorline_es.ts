<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="es">
<context>
    <name>BarraPropuestaAgenda</name>
    <message numerus="yes">
        <source>%1 strips en %n días (del %2 al %3)</source>
        <translation>
            <numerusform>%1 strips en %n día (del %2 al %3)</numerusform>
            <numerusform>%1 strips en %n días (del %2 al %3)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: filma %n días y espera %2 entre medio.</source>
        <translation>
            <numerusform>%1: filma %n día y espera %2 entre medio.</numerusform>
            <numerusform>%1: filma %n días y espera %2 entre medio.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Corvalis</name>
    <message numerus="yes">
        <source>«%1» ahora es «%2» (%n renglones). Puedes deshacerlo con Ctrl+Z.</source>
        <translation>
            <numerusform>«%1» ahora es «%2» (%n renglón). Puedes deshacerlo con Ctrl+Z.</numerusform>
            <numerusform>«%1» ahora es «%2» (%n renglones). Puedes deshacerlo con Ctrl+Z.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FotosLocacion</name>
    <message numerus="yes">
        <source>%n fotos</source>
        <translation>
            <numerusform>%n foto</numerusform>
            <numerusform>%n fotos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos</source>
        <translation>
            <numerusform>%n video</numerusform>
            <numerusform>%n videos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Subiendo %n…</source>
        <translation>
            <numerusform>Subiendo %n…</numerusform>
            <numerusform>Subiendo %n…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RedactarCV</name>
    <message numerus="yes">
        <source> (%n renglones)</source>
        <translation>
            <numerusform> (%n renglón)</numerusform>
            <numerusform> (%n renglones)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Reporte</name>
    <message numerus="yes">
        <source>%n días de rodaje programados · %1 octavos totales · %2 octavos/día en promedio</source>
        <translation>
            <numerusform>%n día de rodaje programado · %1 octavos totales · %2 octavos/día en promedio</numerusform>
            <numerusform>%n días de rodaje programados · %1 octavos totales · %2 octavos/día en promedio</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n días</source>
        <translation>
            <numerusform>%n día</numerusform>
            <numerusform>%n días</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VistaCalendario</name>
    <message numerus="yes">
        <source>%n días de rodaje programados · %1 octavos totales · %2 octavos/día en promedio</source>
        <translation>
            <numerusform>%n día de rodaje programado · %1 octavos totales · %2 octavos/día en promedio</numerusform>
            <numerusform>%n días de rodaje programados · %1 octavos totales · %2 octavos/día en promedio</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VistaSides</name>
    <message numerus="yes">
        <source>Día %1 · %2 (%n escenas)</source>
        <translation>
            <numerusform>Día %1 · %2 (%n escena)</numerusform>
            <numerusform>Día %1 · %2 (%n escenas)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VistaSugerenciasIa</name>
    <message numerus="yes">
        <source>En %n escenas. Abre una categoría para aceptar, cambiar o rechazar cada elemento, o guárdalas todas: entran al desglose como si las marcaras a mano, sin repetir lo que ya está.</source>
        <translation>
            <numerusform>En %n escena. Abre una categoría para aceptar, cambiar o rechazar cada elemento, o guárdalas todas: entran al desglose como si las marcaras a mano, sin repetir lo que ya está.</numerusform>
            <numerusform>En %n escenas. Abre una categoría para aceptar, cambiar o rechazar cada elemento, o guárdalas todas: entran al desglose como si las marcaras a mano, sin repetir lo que ya está.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elementos</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n menciones</source>
        <translation>
            <numerusform>%n mención</numerusform>
            <numerusform>%n menciones</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n escenas</source>
        <translation>
            <numerusform>%n escena</numerusform>
            <numerusform>%n escenas</numerusform>
        </translation>
    </message>
</context>
</TS>
