// Built only into the browser-test bundle ("e2e" mode): lets a test drive
// rooms and widgets before the lobby screens exist, and read the room state.
import { overrideDefaultBrokers } from '../room/brokers';
import { enterRoom } from '../room/enter-room';
import type { WanConfig } from '../room/room-client';
import { isGameType, type GameAction } from '../room/types';
import { showAlert } from './alert';
import { upgradeSelects } from './custom-select';
import { lobbySettings, page, type Transport } from './page-state';
import { renderApp } from './render';
import { showToast } from './toast';

export function installTestHook(): void {
  (window as unknown as { __mwTest: unknown }).__mwTest = {
    enterRoom(isHost: boolean, target: string, roomId: string, mode: Transport, wan: WanConfig | null, gameType?: string) {
      if (isGameType(gameType)) lobbySettings.gameType = gameType;
      enterRoom(isHost, target, roomId, mode, wan);
    },
    snapshot() {
      const room = page.currentRoom;
      if (!room) return null;
      return JSON.parse(
        JSON.stringify({ playerId: room.playerId, isHost: room.isHost, connected: room.connected, state: room.state }),
      );
    },
    setLocked: (locked: boolean) => page.currentRoom?.setLocked(locked),
    sendAction: (action: GameAction) => page.currentRoom?.sendAction(action),
    leave() {
      page.currentRoom?.disconnect();
      page.currentRoom = null;
      renderApp();
    },
    myPlayerId: () => page.myPlayerId,
    overrideDefaultBrokers,
    showAlert,
    showToast,
    upgradeSelects,
  };
}
