// Built only into the browser-test bundle ("e2e" mode): lets a test drive
// rooms and widgets before the lobby screens exist, and read the room state.
import { overrideDefaultBrokers } from '../room/brokers';
import type { WanConfig } from '../room/room-client';
import { isGameType, type GameAction } from '../room/types';
import { enterRoom, leaveRoom } from '../session/enter-room';
import { lobbySettings } from '../session/lobby-settings';
import { session, type Transport } from '../session/session';
import { showAlert } from '../shell/alert';
import { upgradeSelects } from '../shell/custom-select';
import { showToast } from '../shell/toast';

export function installTestHook(): void {
  (window as unknown as { __mwTest: unknown }).__mwTest = {
    enterRoom(isHost: boolean, target: string, roomId: string, mode: Transport, wan: WanConfig | null, gameType?: string) {
      if (isGameType(gameType)) lobbySettings.gameType = gameType;
      enterRoom(isHost, target, roomId, mode, wan);
    },
    snapshot() {
      const room = session.currentRoom;
      if (!room) return null;
      return JSON.parse(
        JSON.stringify({ playerId: room.playerId, isHost: room.isHost, connected: room.connected, state: room.state }),
      );
    },
    setLocked: (locked: boolean) => session.currentRoom?.setLocked(locked),
    sendAction: (action: GameAction) => session.currentRoom?.sendAction(action),
    leave: leaveRoom,
    myPlayerId: () => session.myPlayerId,
    overrideDefaultBrokers,
    showAlert,
    showToast,
    upgradeSelects,
  };
}
