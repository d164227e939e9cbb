// The one render function: rebuilds the whole screen from the page's state
// after every change. The lobbies and the room frame bind their new elements;
// the game views' handlers stay delegated on the container, which is never replaced.
import { GAMES, gameOf, haltGames, isTwoPlayerGame, resetTrackers } from '../games/registry';
import { seatingOf, type ViewContext } from '../games/view-context';
import type { RoomClient } from '../room/room-client';
import type { GameType } from '../room/types';
import { bindAppLobby, bindWebLobby, renderAppLobby, renderWebLobby } from '../screens/lobbies';
import { bindRoomFrame, renderRoomFrame, type RoomFrameInfo } from '../screens/room-frame';
import { ui, type PageContext } from '../screens/ui-state';
import { sendAction } from '../session/enter-room';
import { noteGameRecord } from '../session/record-watch';
import { session } from '../session/session';
import { delegate, type DelegateTarget } from '../shell/delegate';
import { keepFocus } from '../shell/keep-focus';

function appRoot(): HTMLElement | null {
  return typeof document === 'undefined' ? null : document.getElementById('app');
}

const pageContext: PageContext = { redraw: renderApp };

/** The game view on screen with the context it was drawn with; none while a lobby is shown. */
let drawnView: DelegateTarget<ViewContext> | null = null;

/** Binds the game views' handlers once on the page's container, which no redraw replaces. */
export function installViewHandlers(app: HTMLElement): void {
  delegate(
    app,
    Object.values(GAMES).map((g) => g.view.handlers),
    () => drawnView,
  );
}

function viewContextOf(room: RoomClient): ViewContext {
  return {
    ...seatingOf(room.state, session.myPlayerId, room.isHost),
    myId: session.myPlayerId,
    myName: session.myName,
    isHost: room.isHost,
    send: sendAction,
    redraw: renderApp,
    liveState: () => session.currentRoom?.state ?? null,
  };
}

export function renderApp(): void {
  const app = appRoot();
  if (!app) return;
  const room = session.currentRoom;
  if (!room) {
    drawnView = null;
    haltGames();
    resetTrackers('lobby');
    if (ui.isDesktopApp) {
      keepFocus(app, () => (app.innerHTML = renderAppLobby()));
      bindAppLobby(pageContext);
    } else {
      keepFocus(app, () => (app.innerHTML = renderWebLobby()));
      bindWebLobby(pageContext);
    }
    return;
  }

  const st = room.state;
  const gameType: GameType = st.gameType || 'dice';
  noteGameRecord(room, st, () => resetTrackers('record'));
  const ctx = viewContextOf(room);

  if (ui.inviteModalOpen && isTwoPlayerGame(gameType) && st.players.some((p) => p.id !== session.myPlayerId)) {
    ui.inviteModalOpen = false;
  }
  const game = gameOf(gameType);
  const inPlay = game.roundInPlay(st.gameData);
  const info: RoomFrameInfo = {
    st,
    isHost: room.isHost,
    gameType,
    roundInPlay: inPlay,
    canChangeGame: room.isHost && !st.locked && !inPlay,
  };

  haltGames(game.type);
  const view = game.view;
  const markup = renderRoomFrame(view.render(ctx), info);
  keepFocus(app, () => (app.innerHTML = markup));
  drawnView = { handlers: view.handlers, ctx };
  bindRoomFrame(ctx, info.canChangeGame);
  view.drawn?.(ctx);
}
