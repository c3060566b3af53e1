#pragma once

class AnfitrionHojas;
class ControlEditor;
class SesionGuion;

// The sheets of an editor window's production and project tools: spelling settings and the
// personal dictionary, project details, the breakdown tools, the notes PDF, locations, scene
// groups, sides, the stripboards, the shooting calendar, the day-out-of-days chart and the
// reports. Each follows its sheet action in the window's `AccionesEditor`, or a request field of
// the controller; whoever checks the action or files the request opens the tool. The tools that
// this version does not have yet open a sheet that says so.
namespace HojasProyecto {

// Registers the seventeen sheets with the window's sheet host.
void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control);

} // namespace HojasProyecto
