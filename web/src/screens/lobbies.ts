// The two lobbies, drawn while the page is in no room.
export { renderWebLobby, bindWebLobby } from './web-lobby';
export { renderAppLobby, bindAppLobby } from './app-lobby';
