// Every create and join road ends in enterRoom: the page's one room client is
// made, the host's room is filled in, the dispatcher installed and the
// transport opened. Leaving ends the visit.
import type { Refusal } from '../room/protocol';
import { RoomClient, type WanConfig } from '../room/room-client';
import type { GameAction } from '../room/types';
import { showAlert } from '../shell/alert';
import { dispatchHostAction, type GameRules } from './dispatcher';
import { lobbySettings } from './lobby-settings';
import { forgetGameRecord } from './record-watch';
import { session, type Transport } from './session';

/** What the page above hands the session at start-up. */
export interface SessionWiring {
  /** The games' rules and first records. */
  rules: GameRules;
  /** Draws the page again: after every state or connection change of the current room. */
  redraw: () => void;
}

let wiring: SessionWiring = {
  rules: { reducerFor: () => undefined, initialData: () => ({}), playerLimit: () => 2 },
  redraw: () => {},
};

export function wireSession(w: SessionWiring): void {
  wiring = w;
}

export const JOIN_FAILED_TITLE = '无法加入对局';

/** What a guest refused at the door is told, under JOIN_FAILED_TITLE. */
const REFUSAL_TEXT: Record<Refusal, string> = {
  full: '房间已满，无法加入',
  locked: '房间已锁定，无法加入',
};

const roomEntryHooks: Array<() => void> = [];

/** Work that starts with every room visit (the deal sound loads its recordings). */
export function onRoomEntry(hook: () => void): void {
  roomEntryHooks.push(hook);
}

export function enterRoom(
  isHost: boolean,
  target: string,
  roomId: string,
  transportMode: Transport = 'lan',
  wanSettings: WanConfig | null = null,
): void {
  // The previous room's client must not live on, admitting players unseen.
  if (session.currentRoom) {
    session.currentRoom.onPlayerActionAsHost = null;
    session.currentRoom.disconnect();
    session.currentRoom = null;
  }
  session.roomTransport = transportMode;
  const redrawIfCurrent = () => {
    if (session.currentRoom === room) wiring.redraw();
  };
  const room = new RoomClient({
    playerId: session.myPlayerId,
    playerName: session.myName,
    isHost,
    playerLimit: (gameType) => wiring.rules.playerLimit(gameType),
    transportMode,
    wanConfig: wanSettings,
    onStateChange: redrawIfCurrent,
    onConnectionChange: redrawIfCurrent,
    onConnectFailed: () => {
      // A guest whose LAN socket never opened has no room to show: back to the lobby.
      if (session.currentRoom !== room || isHost || transportMode !== 'lan') return;
      leaveRoom();
      showAlert(`连接不上 ${target}：请确认房主的对局仍在进行，且与房主连在同一 Wi-Fi / 热点下。`, JOIN_FAILED_TITLE);
    },
    onRefused: (reason) => {
      // A guest the room takes no more has no table to sit at: back to the lobby, told why.
      if (session.currentRoom !== room) return;
      leaveRoom();
      showAlert(REFUSAL_TEXT[reason], JOIN_FAILED_TITLE);
    },
  });
  session.currentRoom = room;
  if (isHost) {
    const rules = wiring.rules;
    room.state.players = [{ id: session.myPlayerId, name: session.myName, isHost: true }];
    room.state.roomId = roomId;
    room.state.gameType = lobbySettings.gameType;
    room.state.gameData = rules.initialData(lobbySettings.gameType, room.state.players);
    room.onPlayerActionAsHost = (actorId, action) =>
      dispatchHostAction(room, actorId, action, rules, { isLive: (s) => session.currentRoom?.state === s });
  }
  forgetGameRecord();
  for (const hook of roomEntryHooks) {
    try {
      hook();
    } catch (err) {
      console.error(err);
    }
  }
  room.connect(target);
  wiring.redraw();
}

/** Ends the visit: the connection closes and the lobby is drawn. Nobody is told. */
export function leaveRoom(): void {
  session.currentRoom?.disconnect();
  session.currentRoom = null;
  wiring.redraw();
}

/** An input of this device's player: straight to the dispatcher on the host, as ACTION on a guest. */
export function sendAction(action: GameAction): void {
  session.currentRoom?.sendAction(action);
}
