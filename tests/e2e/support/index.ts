// Browser-test fixtures: Chromium, the built client, a static server, the
// WebSocket relay, mosquitto, the stub bridge and the e2e room hook.
export * from './browser';
export * from './free-port';
export * from './mosquitto';
export * from './relay';
export * from './renderer';
export * from './room-hook';
export * from './static-server';
export * from './stub-bridge';
