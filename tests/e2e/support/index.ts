// Browser-test fixtures: Chromium, the built client, a static server, the
// WebSocket relay, mosquitto, the stub bridge, the e2e room hook, the tunnel
// form, and for the LAN road the native harness, its bridge, a relay tap, port
// probes and the FRP stand-ins.
export * from './browser';
export * from './free-port';
export * from './frp-standins';
export * from './harness';
export * from './harness-bridge';
export * from './lan-probe';
export * from './mosquitto';
export * from './page-rig';
export * from './relay';
export * from './renderer';
export * from './room-hook';
export * from './room-tap';
export * from './static-server';
export * from './stub-bridge';
export * from './tunnel-form';
export * from './window-driver';
